// SPDX-License-Identifier: BSD-2-Clause
// Live capture through the window: a receiver on a pseudo-terminal as COM1.

#include <QAction>
#include <QScrollBar>

#include "live_fixture.h"

namespace gps::test {
namespace {

using namespace std::chrono_literals;

std::vector<uint8_t> Text(std::string_view s) {
  return {s.begin(), s.end()};
}

struct CaptureCase {
  const char* file;
  ReceiverPace pace;
};

void PrintTo(const CaptureCase& c, std::ostream* os) {
  *os << c.file << " in chunks of " << c.pace.minChunk << ".." << c.pace.maxChunk;
}

class CaptureRoadTest : public LiveFormTest, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(CaptureRoadTest, EverySentenceSentIsStoredShownAndSelected) {
  const std::vector<uint8_t> bytes = ReadBytes(CorpusDir() / GetParam().file);
  const GgaSelection gga = GgaSentences(bytes);
  const auto n = static_cast<int32_t>(bytes.size());
  ASSERT_FALSE(gga.items.empty());

  DeviceCommand();
  Start();
  Send(bytes, GetParam().pace);
  ASSERT_TRUE(WaitStored(n)) << "stored " << store->Size() << " of " << n;
  ASSERT_TRUE(AllSent());
  ExpectCaptured(bytes);
  EXPECT_TRUE(messages.empty());

  ASSERT_NO_FATAL_FAILURE(ExpectSelectedAndDecoded(gga));
  EXPECT_FALSE(form->Reader().Running());
}

INSTANTIATE_TEST_SUITE_P(Corpus, CaptureRoadTest,
                         ::testing::Values(CaptureCase{"nmea-rtk.gps", {1, 120, 1000us, 7}},
                                           // small chunks split sentences and CR LF pairs all over
                                           CaptureCase{"hemi.gps", {1, 7, 200us, 11}},
                                           // 0 bytes, bytes above 0x7F and a 0x1A, all taken live
                                           CaptureCase{"ac12_binary.gps", {1, 300, 2000us, 3}}),
                         [](const auto& param) { return CorpusName(param.param.file); });

TEST_F(LiveFormTest, SilentReceiverStoresNothingAndLeavesTheLabels) {
  DeviceCommand();
  Start();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->Reader().Passes() >= 1; }, kWaitMs));
  QTest::qWait(50);
  const uint64_t asleep = form->Reader().Passes();
  QTest::qWait(400);
  // The reader sleeps in its read: a silent port wakes it for nothing.
  EXPECT_EQ(form->Reader().Passes(), asleep);
  EXPECT_EQ(store->Size(), 0);
  EXPECT_TRUE(ViewShown().isEmpty());
  EXPECT_EQ(TextOf("Label1"), QStringLiteral("Размер: 1"));
  EXPECT_EQ(TextOf("Label3"), QStringLiteral("Количество строк:  0"));
}

// No device for COM1: the window says so, and offers nothing to start.
TEST_F(LiveFormTest, MissingComStoresNothingAndOffersNoStart) {
  ports.Set({});
  DeviceCommand();
  ASSERT_FALSE(PortIsOpen());
  ASSERT_TRUE(QTest::qWaitFor([this] { return !form->SourceFailureText().isEmpty(); }, kWaitMs));
  EXPECT_TRUE(form->SourceFailureText().startsWith(
      QStringLiteral("COM1 не открыт: для него не задано устройство.")));
  EXPECT_FALSE(Enabled("Button5"));
  EXPECT_FALSE(Enabled("Button6"));
  Start();
  EXPECT_FALSE(form->Reader().Running());
  EXPECT_EQ(store->Size(), 0);
  EXPECT_TRUE(ViewShown().isEmpty());
}

TEST_F(LiveFormTest, PauseBeforeTheFirstStartThenRepeatedStarts) {
  const std::vector<uint8_t> a = Text("$GPGGA,first\r\n$GPRMC,x\r\n");
  DeviceCommand();
  Pause();  // before any start: needs no second start later
  Send(a);
  ASSERT_TRUE(AllSent());
  QTest::qWait(300);
  EXPECT_EQ(form->Reader().Passes(), 0u);
  EXPECT_EQ(store->Size(), 0);
  EXPECT_EQ(QueuedInput(pty.slave()), static_cast<int>(a.size()));

  Start();
  Start();  // already running: stays running
  EXPECT_TRUE(form->Reader().Running());
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(a.size())));
  ExpectCaptured(a);

  Pause();  // one pause stops it, whatever the number of starts
  EXPECT_FALSE(form->Reader().Running());
}

TEST_F(LiveFormTest, PausedCaptureLeavesBytesInThePortForTheNextStart) {
  const std::vector<uint8_t> a = ReadBytes(CorpusDir() / "garmin17n.gps");
  const std::vector<uint8_t> b = ReadBytes(CorpusDir() / "magellan315.gps");
  DeviceCommand();
  Start();
  Send(a);
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(a.size())));
  Pause();
  Pause();  // pauses do not nest
  Send(b);
  ASSERT_TRUE(AllSent());
  QTest::qWait(300);
  EXPECT_EQ(store->Size(), static_cast<int32_t>(a.size()));
  ExpectCaptured(a);
  EXPECT_EQ(QueuedInput(pty.slave()), static_cast<int>(b.size()));

  Start();  // one start continues after any number of pauses
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(a.size() + b.size())));
  ExpectCaptured(Concat(a, b));
}

TEST_F(LiveFormTest, StartDisablesTheSelectionButtonAndPauseEnablesIt) {
  LoadByButton(CorpusDir() / "garmin17n.gps");  // enables both selection commands
  ASSERT_TRUE(Enabled("Vybor1"));
  DeviceCommand();
  EXPECT_TRUE(Enabled("Vybor1"));  // the device command leaves it alone
  Start();
  EXPECT_FALSE(Enabled("Vybor1"));
  EXPECT_TRUE(Get<QAction>("N4")->isEnabled());  // the menu item stays available
  Start();
  EXPECT_FALSE(Enabled("Vybor1"));
  Pause();
  EXPECT_TRUE(Enabled("Vybor1"));
  EXPECT_TRUE(Enabled("Button5"));
  EXPECT_TRUE(Enabled("Button6"));
  Pause();
  EXPECT_TRUE(Enabled("Vybor1"));
}

TEST_F(LiveFormTest, DeviceCommandDuringCaptureStartsAgainAtPositionOne) {
  const std::vector<uint8_t> a = ReadBytes(CorpusDir() / "garmin17n.gps");
  const std::vector<uint8_t> b = ReadBytes(CorpusDir() / "ublox-lea-4s.gps");
  DeviceCommand();
  Start();
  Send(a, {1, 64, 500us, 5});
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(a.size())));
  ASSERT_TRUE(AllSent());

  DeviceCommand();  // while the reader runs
  EXPECT_EQ(store->Size(), 0);
  EXPECT_TRUE(ViewShown().isEmpty());
  EXPECT_TRUE(form->Reader().Running());
  EXPECT_EQ(OpenDescriptorsOn(pty.path()), 2);

  Send(b, {1, 64, 500us, 6});
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(b.size())));
  ExpectCaptured(b);
}

TEST_F(LiveFormTest, ViewFollowsTheNewestTextWhileCapturing) {
  const std::vector<uint8_t> a = ReadBytes(CorpusDir() / "garmin17n.gps");
  DeviceCommand();
  Start();
  Send(a, {1, 64, 500us, 6});
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(a.size())));
  ExpectCaptured(a);
  RawTextView* view = Get<RawTextView>("Memo1");
  QScrollBar* bar = view->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(view->FirstVisibleRow() + view->VisibleRows(), view->RowCount());
}

TEST_F(LiveFormTest, PauseShowsEverythingStoredAtOnce) {
  const std::vector<uint8_t> a = ReadBytes(CorpusDir() / "nmea-rtk.gps");
  DeviceCommand();
  Start();
  Send(a, {1, 40, 300us, 5});
  ASSERT_TRUE(QTest::qWaitFor([this] { return StoredNow() > 2000; }, kWaitMs));
  // Mid-stream, with text waiting for the next frame: the pause shows it before returning
  // (called directly, so no queued batch is stored in between).
  form->PauseCapture();
  const std::vector<uint8_t> stored = StoredBytes();
  EXPECT_EQ(ViewShown(), ViewText(stored));
  EXPECT_EQ(TextOf("Label1"), Q(StoreSizeText(SizeAtLastLf(stored))));
  EXPECT_EQ(TextOf("Label3"), Q(LineCountText(CountByte(stored, '\n'))));
}

TEST_F(LiveFormTest, FileLoadedDuringCaptureFollowsWhatWasCaptured) {
  const std::vector<uint8_t> a = ReadBytes(CorpusDir() / "garmin17n.gps");
  const auto filePath = CorpusDir() / "magellan315.gps";
  const std::vector<uint8_t> file = LoadedPart(ReadBytes(filePath));
  const std::vector<uint8_t> b = ReadBytes(CorpusDir() / "ublox-lea-4s.gps");
  DeviceCommand();
  Start();
  Send(a);
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(a.size())));

  LoadByButton(filePath);  // while the reader runs
  const auto afterFile = static_cast<int32_t>(a.size() + file.size());
  EXPECT_EQ(store->Size(), afterFile);
  EXPECT_TRUE(form->Reader().Running());

  Send(b);
  ASSERT_TRUE(WaitStored(afterFile + static_cast<int32_t>(b.size())));
  EXPECT_TRUE(StoredBytes() == Concat(Concat(a, file), b));
  // Live bytes count LF, the file's count CR.
  const int lines = CountByte(a, '\n') + CountByte(file, '\r') + CountByte(b, '\n');
  EXPECT_EQ(store->LineCount(), lines);
  const QString size = Q(StoreSizeText(SizeAtLastLf(b, afterFile)));
  (void)QTest::qWaitFor([&] { return TextOf("Label1") == size; }, kWaitMs);  // next frame
  EXPECT_EQ(TextOf("Label1"), size);
  EXPECT_EQ(TextOf("Label3"), Q(LineCountText(lines)));
  ExpectViewShows(ViewText(a) + ViewText(file) + ViewText(b));
}

TEST_F(LiveFormTest, FullStoreStopsTheCaptureAndTellsTheUserOnce) {
  const std::vector<uint8_t> sent = ReadBytes(CorpusDir() / "garmin17n.gps");
  constexpr int32_t kRoom = 100;
  DeviceCommand();
  const std::vector<uint8_t> front(kStoreSize - kRoom, 'x');
  {
    auto hold = form->Reader().HoldStore();
    (void)hold.TakeArrived();  // nothing arrived yet; what the test adds counts as shown
    store->Append(front, '\n');
  }
  Start();
  Send(sent, {1, 40, 500us, 9});
  ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.empty(); }, kWaitMs));
  ASSERT_TRUE(AllSent());
  QTest::qWait(300);  // room for any further (wrong) notice or byte

  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Information);
  EXPECT_EQ(messages[0].title, QStringLiteral("gps-capture"));
  EXPECT_EQ(messages[0].text,
            QStringLiteral("Хранилище заполнено (100000 байт): приём остановлен."));
  EXPECT_EQ(store->Size(), kStoreSize);
  const std::vector<uint8_t> kept(sent.begin(), sent.begin() + kRoom);
  EXPECT_TRUE(StoredBytes(kStoreSize - kRoom) == kept);
  EXPECT_EQ(store->LineCount(), CountByte(kept, '\n'));
  EXPECT_EQ(TextOf("Label1"), QStringLiteral("Размер: 100001"));
  EXPECT_EQ(TextOf("Label3"), Q(LineCountText(CountByte(kept, '\n'))));
  ExpectViewShows(ViewText(kept));
  EXPECT_FALSE(form->Reader().Running());
  EXPECT_TRUE(Enabled("Vybor1"));
  EXPECT_GT(QueuedInput(pty.slave()), 0);  // the rest waits in the port, unread

  Click("Vybor1");  // the selection reads the full store
  EXPECT_EQ(Get<QListWidget>("ListBox1")->count(),
            static_cast<int>(GgaSentences(kept).items.size()));

  // Запуск on a full store reads nothing from the port and says why.
  const int queued = QueuedInput(pty.slave());
  Click("Button5");
  QTest::qWait(300);
  EXPECT_FALSE(form->Reader().Running());
  EXPECT_EQ(QueuedInput(pty.slave()), queued);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].text, messages[0].text);
  EXPECT_TRUE(Enabled("Vybor1"));
}

}  // namespace
}  // namespace gps::test
