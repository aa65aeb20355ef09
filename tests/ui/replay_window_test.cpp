// SPDX-License-Identifier: BSD-2-Clause
// A recording played as the receiver through the window's device command.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <memory>
#include <string>

#include "core/replay_schedule.h"
#include "live_fixture.h"
#include "sources/replay_source.h"
#include "temp_folder.h"
#include "ui/window/replay_control.h"

namespace gps::test {
namespace {

class ReplayWindowTest : public LiveFormTest {
 protected:
  void Use(const std::filesystem::path& path, int speed) {
    replay_ = std::make_unique<ReplaySource>(path.string(), 9600, speed);
    form->UseReplay(*replay_);
  }
  void TearDown() override {
    LiveFormTest::TearDown();  // the window goes before its source
    replay_.reset();
  }
  std::unique_ptr<ReplaySource> replay_;
};

TEST_F(ReplayWindowTest, TheDeviceCommandPlaysTheRecordingAsAReceiver) {
  const auto path = CorpusDir() / "garmin17n.gps";
  const std::vector<uint8_t> recording = ReadBytes(path);
  Use(path, kReplayAsFast);
  EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("запись garmin17n.gps")));
  EXPECT_FALSE(Enabled("Button5"));  // nothing to start before the device command
  DeviceCommand();
  EXPECT_TRUE(replay_->IsOpen());
  Start();
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(recording.size())));
  Pause();
  ExpectCaptured(recording);
  // Played again from the start by the next device command.
  DeviceCommand();
  EXPECT_EQ(replay_->Position().delivered, 0u);
  Start();
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(recording.size())));
  Pause();
  ExpectCaptured(recording);
}

TEST_F(ReplayWindowTest, StoppedTheReplayWaitsAndTheWindowEndsInEveryState) {
  const auto path = CorpusDir() / "ericsson-gru04-02-70sec.gps";
  Use(path, 1);
  DeviceCommand();
  Start();
  ASSERT_TRUE(QTest::qWaitFor([this] { return StoredNow() > 0; }, kWaitMs));
  Pause();  // "Останов.": the reader pauses, and the replay's clock with it
  const int32_t stored = StoredNow();
  replay_->Step();  // a step while stopped waits for "Запуск"
  QTest::qWait(100);
  EXPECT_EQ(StoredNow(), stored);
  Start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return StoredNow() > stored; }, kWaitMs));
  form.reset();  // the window ends while the replay waits, stepped and paused
  EXPECT_TRUE(replay_->Position().paused);
}

TEST_F(ReplayWindowTest, TheFileMenuPlaysARecordingSteeredByItsControl) {
  const auto path = CorpusDir() / "garmin17n.gps";
  const std::vector<uint8_t> recording = ReadBytes(path);
  form->SetFileChooser([&] { return QString::fromStdString(path.string()); });
  Get<QAction>("Vosproizvesti1")->trigger();
  auto* control = form->findChild<ui::ReplayControl*>();
  ASSERT_NE(control, nullptr);
  EXPECT_TRUE(control->isVisible());
  EXPECT_FALSE(control->isModal());
  auto* speed = control->findChild<QComboBox*>();
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->accessibleName(), QStringLiteral("Скорость воспроизведения"));
  speed->setCurrentIndex(speed->count() - 1);
  emit speed->activated(speed->count() - 1);  // as fast as taken
  DeviceCommand();
  Start();
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(recording.size())));
  Pause();
  ExpectCaptured(recording);
  // The control follows what the replay delivered, without being asked.
  const QLabel* place = nullptr;
  for (const QLabel* label : control->findChildren<QLabel*>()) {
    if (label->accessibleName().startsWith(QStringLiteral("Место в записи: "))) place = label;
  }
  ASSERT_NE(place, nullptr);
  EXPECT_TRUE(place->text().contains(QStringLiteral("(100 %), конец")))
      << place->text().toStdString();
  // A screen reader reads the value with its caption.
  EXPECT_EQ(place->accessibleName(), QStringLiteral("Место в записи: ") + place->text());
}

TEST_F(ReplayWindowTest, TheMainWindowTellsOnceWhereTheTimesCouldNotBeFollowed) {
  const TempFolder folder("replay_notice");
  // The second fix is earlier than the first: played at the line speed instead.
  const std::string recording =
      "$GPGGA,120005.00,5546.000,N,03737.000,E,1,08,1.0,150.0,M,14.0,M,,*60\r\n"
      "$GPGGA,120001.00,5546.000,N,03737.000,E,1,08,1.0,150.0,M,14.0,M,,*64\r\n";
  const auto path = folder.Write("back.gps", recording);
  Use(path, kReplayAsFast);
  DeviceCommand();
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("ReplayNotice")), nullptr);
  Start();
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(recording.size())));
  Pause();
  auto* notice = form->findChild<QLabel*>(QStringLiteral("ReplayNotice"));
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->text(), QStringLiteral("Воспроизведение: где время шло назад, запись шла со "
                                           "скоростью линии."));
  EXPECT_EQ(notice->accessibleName(), QStringLiteral("Замечание о записи"));
  // The next device command plays afresh: nothing told yet.
  DeviceCommand();
  EXPECT_FALSE(notice->isVisible());
}

}  // namespace
}  // namespace gps::test
