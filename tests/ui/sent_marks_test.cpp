// SPDX-License-Identifier: BSD-2-Clause
// Sentences sent to the receiver through the window: shown in the raw view in their places,
// marked as sent, and never among the receiver's bytes, counters, selection or saved file.

#include <QAccessible>
#include <QAction>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/status_texts.h"
#include "live_fixture.h"

namespace gps::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A fix as a receiver would send it: mixed into the capture, the selection would list it.
constexpr std::string_view kSentGga =
    "$GPGGA,120000.00,5530.0000,N,03730.0000,E,1,08,1.0,150.0,M,14.0,M,,*63\r\n";
constexpr std::string_view kSentRate = "$PMTK220,1000*1F\r\n";

QString SentLine(std::string_view wire) {
  wire.remove_suffix(2);  // CR LF
  return QStringLiteral("→ отправлено: ") + Q(wire) + QLatin1Char('\n');
}

// The view's text for bytes with the sent lines after the line in progress at each place
// (a byte offset into bytes, in order).
QString ViewWithSent(const std::vector<uint8_t>& bytes,
                     const std::vector<std::pair<std::size_t, std::string_view>>& sent) {
  QString shown;
  std::size_t from = 0;
  QString waiting;
  for (const auto& [at, wire] : sent) {
    shown += ViewText({bytes.begin() + static_cast<std::ptrdiff_t>(from),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at)});
    from = at;
    waiting += SentLine(wire);
    if (shown.isEmpty() || shown.endsWith(QLatin1Char('\n'))) shown += std::exchange(waiting, {});
  }
  QString rest = ViewText({bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end()});
  const qsizetype lineEnd = rest.indexOf(QLatin1Char('\n'));
  if (!waiting.isEmpty() && lineEnd >= 0) rest.insert(lineEnd + 1, waiting);
  return shown + rest;
}

class SentMarksTest : public LiveFormTest {
 protected:
  void SetUp() override {
    LiveFormTest::SetUp();
    dir = fs::temp_directory_path() / ("gps_sent_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    LiveFormTest::TearDown();
  }
  std::vector<uint8_t> Saved() {
    const fs::path path = dir / "saved.gps";
    form->SetSaveFileChooser([path] { return QString::fromStdString(path.string()); });
    Get<QAction>("N5")->trigger();
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<QString> ListItems() const {
    std::vector<QString> items;
    const auto* list = Get<QListWidget>("ListBox1");
    for (int i = 0; i < list->count(); ++i)
      items.push_back(list->item(i)->data(Qt::UserRole).toString());
    return items;
  }
  // Where the capture's bytes end, while the reader may be storing.
  uint64_t EndNow() const {
    const auto hold = form->Reader().HoldStore();
    return store->End();
  }
  fs::path dir;
};

TEST_F(SentMarksTest, SentLinesShowInPlaceAndLeaveTheCaptureAsTheReceiverSaidIt) {
  const std::vector<uint8_t> first = LoadedPart(ReadBytes(CorpusDir() / "GPSmap-76S.gps"));
  const std::vector<uint8_t> second = LoadedPart(ReadBytes(CorpusDir() / "bu353-glonass.gps"));
  LoadByButton(CorpusDir() / "GPSmap-76S.gps");
  form->NoteSent(kSentGga);
  form->NoteSent(kSentRate);
  LoadByButton(CorpusDir() / "bu353-glonass.gps");
  const std::vector<uint8_t> both = Concat(first, second);

  ExpectViewShows(ViewWithSent(both, {{first.size(), kSentGga}, {first.size(), kSentRate}}));
  // A screen reader hears the line as sent.
  QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(Get<RawTextView>("Memo1"));
  ASSERT_NE(memo, nullptr);
  ASSERT_NE(memo->textInterface(), nullptr);
  EXPECT_TRUE(memo->textInterface()
                  ->text(0, memo->textInterface()->characterCount())
                  .contains(QStringLiteral("\n→ отправлено: $PMTK220,1000*1F\n")));
  // The receiver's bytes alone, in the store, its counters, the selection and the saved file.
  EXPECT_TRUE(StoredBytes() == both);
  EXPECT_EQ(TextOf("Label1"), Q(StoreSizeText(static_cast<int32_t>(both.size()))));
  EXPECT_EQ(TextOf("Label3"), Q(LineCountText(CountByte(both, '\r'))));
  Click("Vybor1");
  EXPECT_EQ(ListItems(), GgaSentences(both).items);
  EXPECT_EQ(TextOf("Label2"), Q(SelectionSizeText(GgaSentences(both).bytes)));
  EXPECT_TRUE(Saved() == both);
  ASSERT_EQ(form->Sent().Held(0).size(), 2u);
  EXPECT_EQ(form->Sent().Held(0)[1].at, first.size());
  EXPECT_EQ(form->Sent().Held(0)[1].wire, kSentRate);

  // A fresh capture forgets them.
  DeviceCommand();
  EXPECT_TRUE(form->Sent().Held(0).empty());
  EXPECT_EQ(ViewShown(), QString());
}

// Live, as the store keeps the newest bytes: the view starts again from what the store holds,
// and of the sentences sent those still in it stay in their places.
TEST_F(SentMarksTest, SentLinesSurviveTheViewStartingAgainAfterTheStoreDropsItsFront) {
  std::vector<uint8_t> all;
  while (all.size() < 2 * static_cast<std::size_t>(kStoreSize)) {
    const auto bytes = ReadBytes(CorpusDir() / "nmea-rtk.gps");
    all.insert(all.end(), bytes.begin(), bytes.end());
  }
  // Cut at line ends, where the receiver has said whole sentences.
  auto cutAfter = [&](std::size_t at) {
    return static_cast<std::size_t>(
               std::find(all.begin() + static_cast<std::ptrdiff_t>(at), all.end(), '\n') -
               all.begin()) +
           1;
  };
  const std::size_t early = cutAfter(20000);
  const std::size_t late = cutAfter(150000);
  auto part = [&](std::size_t from, std::size_t to) {
    return std::vector<uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(from),
                                all.begin() + static_cast<std::ptrdiff_t>(to));
  };

  Get<QAction>("Priem1")->trigger();  // "Непрерывный приём"
  DeviceCommand();
  Start();
  Send(part(0, early), {64, 4096, 0us, 5});
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(early)));
  form->NoteSent(kSentGga);
  Send(part(early, late), {64, 4096, 0us, 5});
  ASSERT_TRUE(QTest::qWaitFor([&] { return EndNow() == late; }, kWaitMs));
  form->NoteSent(kSentRate);
  Send(part(late, all.size()), {64, 4096, 0us, 5});
  ASSERT_TRUE(AllSent());
  ASSERT_TRUE(QTest::qWaitFor([&] { return EndNow() == all.size(); }, kWaitMs));
  Pause();

  const std::vector<uint8_t> held = StoredBytes();
  const uint64_t begin = store->Begin();
  ASSERT_GT(begin, early);  // the first sentence sent fell off with the bytes before it
  ASSERT_LT(begin, late);
  ExpectViewShows(ViewWithSent(held, {{late - begin, kSentRate}}));
  EXPECT_FALSE(ViewShown().contains(QStringLiteral("GPGGA,120000.00")));
  ASSERT_EQ(form->Sent().Held(0).size(), 1u);
  EXPECT_EQ(store->LineCount(), CountByte(all, '\n'));
  EXPECT_EQ(TextOf("Label3"), Q(LineCountText(store->LineCount())));
  Click("Vybor1");
  EXPECT_EQ(ListItems(), GgaSentences(held).items);
}

}  // namespace
}  // namespace gps::test
