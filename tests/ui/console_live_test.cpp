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
#include "gpsd_daemon.h"
#include "nmea_lines.h"
#include "port_map.h"
#include "receiver_simulator.h"
#include "sources/gpsd_source.h"
#include "sources/replay_source.h"
#include "stored_now.h"
#include "ui/console/command_words.h"
#include "ui/console/first_fix_run.h"
#include "ui/console/receiver_console.h"
#include "ui/widgets/raw_text_view.h"
#include "ui/window/console_channel.h"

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

// The raw view shows the sentence sent, marked, before the receiver's answer to it.
void ExpectSentBeforeItsAnswer(const ui::CaptureWindow& form, const std::string& body) {
  const auto* memo = Find<ui::RawTextView>(form, "Memo1");
  ASSERT_NE(memo, nullptr);
  const QString sent =
      QStringLiteral("→ отправлено: ") + QString::fromStdString(WithChecksum(body)) + '\n';
  const QString answer =
      QString::fromStdString(WithChecksum("PMTK001," + body.substr(4, 3) + ",3")) + '\n';
  ASSERT_TRUE(QTest::qWaitFor([&] { return memo->toPlainText().contains(answer); }, kWaitMs));
  const QString shown = memo->toPlainText();
  const qsizetype at = shown.indexOf(sent);
  ASSERT_GE(at, 0) << shown.right(400).toStdString();
  EXPECT_TRUE(at == 0 || shown[at - 1] == QLatin1Char('\n'));  // a line of its own
  EXPECT_LT(at, shown.indexOf(answer)) << shown.left(400).toStdString();
}

// The console on the window built by FormTest, after the device command and "Запуск".
class ConsoleOverWindow : public FormTest {
 protected:
  void OpenConsole() {
    Click("Button2");  // the device command
    Click("Button5");  // "Запуск": replies reach the console only while the capture reads
    Get<QAction>("Komandy1")->trigger();
    console = form->Console();
    ASSERT_NE(console, nullptr);
    console->SetConfirm([](const QString&) { return true; });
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

  ui::ReceiverConsole* console = nullptr;
};

class ConsoleLiveTest : public ConsoleOverWindow {
 protected:
  void SetUp() override {
    TestPort().SetSpeed(9600);
    FormTest::SetUp();
    OpenConsole();
  }
  void TearDown() override {
    form.reset();
    TestPort().SetSpeed(9600);  // the port outlives the test
  }

  ReceiverSimulator sim{FastReceiver()};
  ScopedPortMap map{{{1, sim.path()}}};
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
  ExpectSentBeforeItsAnswer(*form, "PMTK220,200");
  EXPECT_EQ(sim.Epoch(), std::chrono::milliseconds(200));
  // "Останов." in the main window: the console says answers are not seen now.
  auto* receiving = Control<QLabel>("ReceivingLabel");
  EXPECT_TRUE(receiving->text().startsWith(QStringLiteral("Приём идёт")));
  Click("Button6");
  EXPECT_TRUE(receiving->text().startsWith(QStringLiteral("Приём остановлен")));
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

class ConsoleReplayTest : public ConsoleOverWindow {};

TEST_F(ConsoleReplayTest, SendsNothingToARecordingPlayedAsTheReceiver) {
  ReplaySource replay((CorpusDir() / "hemi.gps").string(), 9600, 1);
  form->UseReplay(replay);
  OpenConsole();
  EXPECT_EQ(SendAndWait("PMTK605"), ui::SendFailureWords({ui::SendOutcome::NoCommands, {}}));
  form.reset();  // the window goes before the recording it plays
}

TEST(ConsoleResultTest, WordsEveryRefusalOfGpsd) {
  using K = gps::SendResult::Kind;
  struct Case {
    K kind;
    ui::SendOutcome outcome;
    QString words;
  };
  const std::vector<Case> cases = {
      {K::kSent, ui::SendOutcome::Sent, {}},
      {K::kNoSource, ui::SendOutcome::NoSource, {}},
      {K::kWriteFailed, ui::SendOutcome::WriteFailed, QStringLiteral("Input/output error.")},
      {K::kGpsdReadOnly, ui::SendOutcome::Refused, QStringLiteral("только для чтения")},
      {K::kGpsdUnknownDevice, ui::SendOutcome::Refused,
       QStringLiteral("не знает устройства /dev/x")},
      {K::kGpsdNotIdentified, ui::SendOutcome::Refused, QStringLiteral("ещё не определил")},
      {K::kGpsdGone, ui::SendOutcome::WriteFailed, QStringLiteral("gpsd недоступен")},
      {K::kGpsdRefused, ui::SendOutcome::Refused, QStringLiteral("Ответ gpsd: Input/output error")},
  };
  for (const Case& c : cases) {
    gps::SendResult r;
    r.kind = c.kind;
    r.detail = "Input/output error";
    r.device = "/dev/x";
    const ui::SendResult words = ui::ConsoleResult(r);
    EXPECT_EQ(words.outcome, c.outcome) << static_cast<int>(c.kind);
    EXPECT_TRUE(c.words.isEmpty() ? words.detail.isEmpty() : words.detail.contains(c.words))
        << words.detail.toStdString();
  }
}

// The console through Debian's gpsd on the simulator's terminal.
class ConsoleGpsdTest : public ConsoleOverWindow {
 protected:
  void StartOn(bool readOnly) {
    if (!GpsdInstalled()) GTEST_SKIP() << "gpsd is not installed (scripts/deps.sh)";
    daemon_ = std::make_unique<GpsdDaemon>(FreeLoopbackPort(), sim.path(), readOnly);
    ASSERT_GT(daemon_->pid(), 0);
    ASSERT_TRUE(daemon_->WaitUntilActive());
    GpsdAddress address;
    address.port = daemon_->port();
    source_ = std::make_unique<GpsdSource>(address);
    gpsd = source_.get();
    FormTest::SetUp();
    OpenConsole();
    // gpsd relays the receiver: the connect is done.
    ASSERT_TRUE(QTest::qWaitFor([this] { return StoredNow(form->Reader(), *store) > 0; }, kWaitMs));
  }
  void SetUp() override {}
  void TearDown() override {
    form.reset();  // the window goes before its source and gpsd
    source_.reset();
    daemon_.reset();
  }

  ReceiverSimulator sim{FastReceiver()};
  std::unique_ptr<GpsdDaemon> daemon_;  // ended by its pid when it goes
  std::unique_ptr<GpsdSource> source_;
};

TEST_F(ConsoleGpsdTest, SendsThroughGpsdAndShowsTheAnswer) {
  StartOn(/*readOnly=*/false);
  if (IsSkipped() || HasFatalFailure()) return;
  const QString reply = SendAndWait("PMTK220,200");
  EXPECT_TRUE(reply.contains(QStringLiteral("выполнено"))) << reply.toStdString();
  ExpectSentBeforeItsAnswer(*form, "PMTK220,200");
  const std::vector<std::string> commands = sim.Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), WithChecksum("PMTK220,200") + "\r\n"), 1);
}

TEST_F(ConsoleGpsdTest, SaysWhyAReadOnlyGpsdRefused) {
  StartOn(/*readOnly=*/true);
  if (IsSkipped() || HasFatalFailure()) return;
  gps::SendResult readOnly;
  readOnly.kind = gps::SendResult::Kind::kGpsdReadOnly;
  EXPECT_EQ(SendAndWait("PMTK220,200"), ui::SendFailureWords(ui::ConsoleResult(readOnly)));
  EXPECT_EQ(sim.Received(), "");
}

}  // namespace
}  // namespace gps::test
