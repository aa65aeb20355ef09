// SPDX-License-Identifier: BSD-2-Clause
// The console over the capture window's port, against the receiver simulator on a
// pseudo-terminal: the bytes on the wire, the answers matched from the capture, the port
// following a speed command and the time-to-first-fix test measuring the simulator's epochs.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <memory>
#include <string>

#include "core/command_reply.h"
#include "form_fixture.h"
#include "nmea_lines.h"
#include "port_map.h"
#include "receiver_simulator.h"
#include "ui/console/first_fix_run.h"
#include "ui/console/receiver_console.h"

namespace gps::test {
namespace {

constexpr int kWaitMs = 60000;  // against hangs only

SimulatorSettings FastReceiver() {
  SimulatorSettings s;
  s.epoch = std::chrono::milliseconds(100);
  s.silentEpochs = 2;
  s.epochsWithoutFix = 3;
  return s;
}

class ConsoleLiveTest : public FormTest {
 protected:
  void SetUp() override {
    TestPort().SetSpeed(9600);
    FormTest::SetUp();
    Click("Button2");  // the device command: COM1 on the simulator's terminal
    Click("Button5");  // "Запуск": replies reach the console only while the capture reads
    Get<QAction>("Komandy1")->trigger();
    console = form->Console();
    ASSERT_NE(console, nullptr);
    console->SetConfirm([](const QString&) { return true; });
  }
  void TearDown() override {
    form.reset();
    TestPort().SetSpeed(9600);  // the port outlives the test
  }
  template <class T>
  T* Control(const char* name) {
    T* control = Find<T>(*console, name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // Types body, sends it and waits for the console's last word on it.
  QString SendAndWait(const std::string& body) {
    Control<QLineEdit>("SentenceEdit")->setText(QString::fromStdString(body));
    QTest::mouseClick(Control<QPushButton>("SendButton"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
          const QString t = console->ReplyText();
          return !t.startsWith(QStringLiteral("Отправляется")) &&
                 !t.contains(QStringLiteral("Ждём"));
        },
        kWaitMs));
    return console->ReplyText();
  }

  ReceiverSimulator sim{FastReceiver()};
  ScopedPortMap map{{{1, sim.path()}}};
  ui::ReceiverConsole* console = nullptr;
};

TEST_F(ConsoleLiveTest, SendsExactlyTheSentenceAndShowsTheAnswerFromTheCapture) {
  struct Case {
    std::string body;
    nmea::ReplyVerdict verdict;
  };
  std::string wire;
  for (const Case& c : {Case{"PMTK220,200", nmea::ReplyVerdict::Done},
                        Case{"PMTK220,50", nmea::ReplyVerdict::Failed},
                        Case{"PMTK999", nmea::ReplyVerdict::Unsupported},
                        Case{"PMTK605", nmea::ReplyVerdict::Answer}}) {
    const QString reply = SendAndWait(c.body);
    EXPECT_TRUE(reply.contains(QString::fromUtf8(nmea::ReplyWords(c.verdict).data())))
        << c.body << ": " << reply.toStdString();
    wire += WithChecksum(c.body) + "\r\n";
  }
  // Only what was sent, byte for byte, nothing before it (opening the port sends nothing).
  EXPECT_EQ(sim.Received(), wire);
  EXPECT_EQ(sim.Epoch(), std::chrono::milliseconds(200));
}

TEST_F(ConsoleLiveTest, FollowsTheReceiverToItsNewSpeed) {
  SendAndWait("PMTK251,38400");
  auto* speed = Control<QLabel>("SpeedLabel");
  ASSERT_TRUE(QTest::qWaitFor(
      [speed] {
        return speed->text() == QStringLiteral("Приёмник работает на скорости 38400 бод.");
      },
      kWaitMs))
      << speed->text().toStdString();
  EXPECT_EQ(sim.Baud(), 38400u);
  EXPECT_EQ(sim.TerminalBaud(), 38400u);
  // Commands are understood at the new speed.
  EXPECT_TRUE(SendAndWait("PMTK220,1000").contains(QStringLiteral("выполнено")));
}

TEST_F(ConsoleLiveTest, MeasuresTheTimeToFirstFixOfEachColdStart) {
  Control<QComboBox>("FamilyBox")->setCurrentIndex(0);  // MediaTek
  auto* kind = Control<QComboBox>("RestartBox");
  ASSERT_EQ(kind->currentText(), QStringLiteral("холодный"));
  const int runs = 3;
  Control<QSpinBox>("RunsSpin")->setValue(runs);
  QTest::mouseClick(Control<QPushButton>("FirstFixButton"), Qt::LeftButton);
  auto* text = Control<QPlainTextEdit>("FirstFixText");
  ASSERT_TRUE(QTest::qWaitFor(
      [text] { return text->toPlainText().contains(QStringLiteral("До 3D-решения")); }, kWaitMs))
      << text->toPlainText().toStdString();
  EXPECT_EQ(sim.Restarts(), runs);
  // The first fix comes with the epoch after the silent ones and those without a fix.
  const SimulatorSettings s = FastReceiver();
  const int64_t epochMs = s.epoch.count();
  const int64_t expected = (s.silentEpochs + s.epochsWithoutFix + 1) * epochMs;
  const ui::FirstFixRun& run = console->FirstFix();
  ASSERT_EQ(run.ToFixRuns().size(), std::size_t{runs});
  for (const int64_t ms : run.ToFixRuns()) {
    EXPECT_GE(ms, expected - epochMs);
    EXPECT_LE(ms, expected + epochMs);
  }
  std::string restarts;
  for (int i = 0; i < runs; ++i) restarts += WithChecksum("PMTK103") + "\r\n";
  EXPECT_EQ(sim.Received(), restarts);
}

}  // namespace
}  // namespace gps::test
