// SPDX-License-Identifier: BSD-2-Clause
// Continuous capture and the session log through the window: a receiver on a pseudo-terminal
// as COM1 sends ten times what the store holds.

#include "ui/window/live_session.h"

#include <QAction>
#include <QStatusBar>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/cp1251.h"
#include "core/nmea_sentence.h"
#include "core/status_texts.h"
#include "live_fixture.h"

namespace gps::test {
namespace {

using namespace std::chrono_literals;

std::vector<uint8_t> TenStores() {
  std::vector<uint8_t> all;
  while (all.size() < 10 * static_cast<std::size_t>(kStoreSize)) {
    for (const char* name : {"nmea-rtk.gps", "hemi.gps", "bu353-glonass.gps"}) {
      const auto bytes = ReadBytes(CorpusDir() / name);
      all.insert(all.end(), bytes.begin(), bytes.end());
    }
  }
  return all;
}

// The sentences the statistics count in bytes: every start that parses.
uint64_t ParsedSentences(const std::vector<uint8_t>& bytes) {
  uint64_t n = 0;
  nmea::Sentence scratch;
  nmea::ForEachParsedSentenceFrom(bytes, {}, true, nmea::Split::Head, scratch,
                                  [&](const nmea::SentenceSpan&, const nmea::Sentence* s) {
                                    if (s != nullptr) ++n;
                                    return true;
                                  });
  return n;
}

class LiveSessionTest : public LiveFormTest {
 protected:
  void TearDown() override {
    LiveFormTest::TearDown();
    std::filesystem::remove(logPath_);
  }
  std::vector<uint8_t> Logged() const {
    std::ifstream in(logPath_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  const std::filesystem::path logPath_ =
      std::filesystem::temp_directory_path() /
      ("gps_live_session_" + std::to_string(::getpid()) + ".gps");
};

TEST_F(LiveSessionTest, ContinuousCaptureKeepsTheNewestAndTheLogHasEveryByte) {
  const std::vector<uint8_t> sent = TenStores();
  form->SetLogFileChooser([this] { return QString::fromStdString(logPath_.string()); });
  Get<QAction>("Priem1")->trigger();  // "Непрерывный приём"
  Get<QAction>("Zapis1")->trigger();  // "Записывать приём в файл..."
  ASSERT_TRUE(Get<QAction>("Priem1")->isChecked());
  ASSERT_TRUE(Get<QAction>("Zapis1")->isChecked());
  EXPECT_TRUE(form->statusBar()->isVisible());

  DeviceCommand();
  Start();
  Send(sent, {64, 4096, 0us, 5});
  ASSERT_TRUE(AllSent());
  ASSERT_TRUE(QTest::qWaitFor([&] { return Logged().size() == sent.size(); }, kWaitMs))
      << Logged().size() << " of " << sent.size() << " logged";
  Pause();
  // Nothing stopped at the full store: no message, the reader went on to the end.
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(Logged() == sent);
  // The store holds the newest bytes from the start of a line; the view shows exactly them.
  const std::vector<uint8_t> held = StoredBytes();
  EXPECT_GE(held.size(), static_cast<std::size_t>(kStoreSize - kStoreDropAtLeast - 1024));
  EXPECT_TRUE(
      std::equal(held.begin(), held.end(), sent.end() - static_cast<std::ptrdiff_t>(held.size())));
  EXPECT_EQ(ViewShown(), ViewText(held));
  // The design's counters keep their meaning; the status line tells the session's bytes.
  EXPECT_EQ(store->LineCount(), std::count(sent.begin(), sent.end(), '\n'));
  EXPECT_EQ(TextOf("Label3"), Q(LineCountText(store->LineCount())));
  const QString status = form->Session().StatusText();
  EXPECT_TRUE(status.contains(QStringLiteral("Принято за сеанс: %1 байт").arg(sent.size())))
      << status.toStdString();
  EXPECT_TRUE(status.contains(QStringLiteral("в хранилище: %1 байт").arg(held.size())))
      << status.toStdString();
  // The statistics saw the whole session, not only what the store holds.
  EXPECT_EQ(form->Session().Stats().sentences, ParsedSentences(sent));

  // The log ends synced; a new device command starts the statistics afresh.
  form->StopRecording();
  EXPECT_FALSE(Get<QAction>("Zapis1")->isChecked());
  EXPECT_TRUE(Logged() == sent);
  DeviceCommand();
  EXPECT_EQ(form->Session().Stats().sentences, 0u);
}

TEST_F(LiveSessionTest, ALogThatCannotBeMadeIsToldAndTheCaptureGoesOn) {
  const auto fifo = logPath_.string() + ".fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  form->SetLogFileChooser([&] { return QString::fromStdString(fifo); });
  Get<QAction>("Zapis1")->trigger();
  std::filesystem::remove(fifo);
  EXPECT_FALSE(Get<QAction>("Zapis1")->isChecked());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.contains(QStringLiteral("не обычный файл")))
      << messages[0].text.toStdString();

  const std::vector<uint8_t> bytes = ReadBytes(CorpusDir() / "hemi.gps");
  DeviceCommand();
  Start();
  Send(bytes);
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(bytes.size())));
}

}  // namespace
}  // namespace gps::test
