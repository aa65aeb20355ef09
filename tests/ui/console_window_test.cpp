// SPDX-License-Identifier: BSD-2-Clause
// The console window on a link of the test's own: what goes on the wire, the checksum and the
// problems of a typed sentence, the answers matched, refusals, the questions before a risky
// command and the port following a speed command.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/command_reply.h"
#include "find_control.h"
#include "model_testers.h"
#include "nmea_lines.h"
#include "ui/console/command_words.h"
#include "ui/console/receiver_console.h"
#include "ui/console/speed_follow.h"

namespace gps::test {
namespace {

using ui::SendOutcome;
using ui::SendResult;

constexpr int kWaitMs = 60000;  // against hangs only

// The source as the console sees it: what was sent, how each send ends, the port's speed.
struct FakeSource {
  std::vector<std::string> wires;
  SendResult result{SendOutcome::Sent, {}};
  std::optional<uint32_t> speed = 9600;
  std::vector<uint32_t> reopens;
  bool receiving = true;
};

ui::ConsoleLink LinkTo(std::shared_ptr<FakeSource> source) {
  ui::ConsoleLink link;
  link.send = [source](std::string wire, ui::ConsoleLink::Done done) {
    source->wires.push_back(wire);
    // Told from the event loop, as a real source tells it.
    QTimer::singleShot(0, [source, done] { done(source->result); });
  };
  link.receiving = [source] { return source->receiving; };
  link.portSpeed = [source] { return source->speed; };
  link.reopenAt = [source](uint32_t baud) {
    source->reopens.push_back(baud);
    source->speed = baud;
    return QString();
  };
  return link;
}

class ConsoleWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console = std::make_unique<ui::ReceiverConsole>(LinkTo(source));
    testers = std::make_unique<ModelTesters>(*console);
    console->SetConfirm([this](const QString& question) {
      questions.push_back(question);
      return answerYes;
    });
    console->show();
  }
  template <class T>
  T* Control(const char* name) {
    T* control = Find<T>(*console, name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  void Type(const std::string& text) {
    Control<QLineEdit>("SentenceEdit")->setText(QString::fromStdString(text));
  }
  QString Text(const char* label) { return Control<QLabel>(label)->text(); }
  // Sends what is typed and waits until the source told how it went.
  void SendTyped() {
    const std::size_t before = source->wires.size();
    QTest::mouseClick(Control<QPushButton>("SendButton"), Qt::LeftButton);
    ASSERT_EQ(source->wires.size(), before + 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !console->ReplyText().startsWith(QStringLiteral("Отправляется")); },
        kWaitMs));
  }
  void Receive(const std::string& bytes) {
    console->Received(bytes);
    QCoreApplication::processEvents();
  }

  std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
  std::unique_ptr<ui::ReceiverConsole> console;
  std::unique_ptr<ModelTesters> testers;
  std::vector<QString> questions;
  bool answerYes = true;
};

TEST_F(ConsoleWindowTest, SendsTheSentenceWithWhatWasMissingAdded) {
  EXPECT_GT(testers->Count(), 2u);
  for (const std::string typed : {"PMTK220,200", "$PMTK220,200", "  $PMTK220,200*2C  "}) {
    Type(typed);
    EXPECT_TRUE(Control<QPushButton>("SendButton")->isEnabled()) << typed;
    // The XOR worked out a character a row, and its result shown.
    EXPECT_EQ(Control<QTableView>("StepsView")->model()->rowCount(), 11) << typed;
    EXPECT_TRUE(Text("WireLabel").contains(QStringLiteral("$PMTK220,200*2C"))) << typed;
    SendTyped();
    EXPECT_EQ(source->wires.back(), WithChecksum("PMTK220,200") + "\r\n") << typed;
  }
  EXPECT_TRUE(questions.empty());
}

TEST_F(ConsoleWindowTest, SaysWhatIsWrongWithATypedSentence) {
  struct Case {
    std::string typed;
    bool sendable;
    QString words;
    bool offersFix;
  };
  const std::vector<Case> cases = {
      {"$PMTK605*00", false, QStringLiteral("набрано *00, а XOR знаков даёт *31"), true},
      {"$PMTK\x01"
       "605",
       false, QStringLiteral("управляющий символ"), false},
      {"$PMTK605*3", false, QStringLiteral("две шестнадцатеричные цифры"), false},
      {"PMTK314," + std::string(80, '0'), true, QStringLiteral("длиннее 82 знаков"), false},
  };
  for (const Case& c : cases) {
    Type(c.typed);
    EXPECT_EQ(Control<QPushButton>("SendButton")->isEnabled(), c.sendable) << c.typed;
    EXPECT_TRUE(Text("ProblemLabel").contains(c.words))
        << c.typed << ": " << Text("ProblemLabel").toStdString();
    EXPECT_EQ(Control<QPushButton>("FixButton")->isVisible(), c.offersFix) << c.typed;
  }
  // The right checksum in one press.
  Type("$PMTK605*00");
  QTest::mouseClick(Control<QPushButton>("FixButton"), Qt::LeftButton);
  EXPECT_EQ(Control<QLineEdit>("SentenceEdit")->text(),
            QString::fromStdString(WithChecksum("PMTK605")));
  EXPECT_TRUE(Text("ProblemLabel").isEmpty());
  SendTyped();
  EXPECT_EQ(source->wires.back(), WithChecksum("PMTK605") + "\r\n");
}

TEST_F(ConsoleWindowTest, ShowsTheAnswerMatchedToWhatWasSent) {
  struct Case {
    int flag;
    nmea::ReplyVerdict verdict;
  };
  for (const Case c :
       {Case{0, nmea::ReplyVerdict::Invalid}, Case{1, nmea::ReplyVerdict::Unsupported},
        Case{2, nmea::ReplyVerdict::Failed}, Case{3, nmea::ReplyVerdict::Done}}) {
    Type("PMTK220,1000");
    SendTyped();
    EXPECT_TRUE(console->ReplyText().contains(QStringLiteral("Ждём ответа")));
    const std::string answer = WithChecksum("PMTK001,220," + std::to_string(c.flag));
    // Another command's answer, then this one's split over two frames, the first taken by a
    // hold of the store (looked at later), the second at once: they are read in order.
    console->ReceivedInHold(WithChecksum("PMTK001,314,3") + "\r\n" + answer.substr(0, 9));
    Receive(answer.substr(9) + "\r\n");
    const QString words = QString::fromUtf8(nmea::ReplyWords(c.verdict).data());
    EXPECT_TRUE(console->ReplyText().contains(words)) << console->ReplyText().toStdString();
    EXPECT_TRUE(console->ReplyText().contains(QString::fromStdString(answer)));
    EXPECT_TRUE(console->HistoryText().endsWith(words + QStringLiteral(": ") +
                                                QString::fromStdString(answer) + "\n"));
    // Answered: nothing of the console's waits on a timer any more (the answer's, the speed's
    // and the first fix's are all there).
    ASSERT_GE(console->findChildren<QTimer*>().size(), 3);
    for (const QTimer* timer : console->findChildren<QTimer*>())
      EXPECT_FALSE(timer->isActive()) << timer->parent()->metaObject()->className();
  }
}

TEST_F(ConsoleWindowTest, SaysWhenNothingAnsweredAndWhenTheFamilyDoesNotAnswer) {
  Type("PMTK605");
  SendTyped();
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return console->ReplyText().startsWith(QStringLiteral("нет ответа")); }, kWaitMs));
  EXPECT_TRUE(console->HistoryText().endsWith(QStringLiteral("\tнет ответа\n")));

  Type("PUBX,40,GSV,0,0,0,0,0,0");
  SendTyped();
  EXPECT_TRUE(console->ReplyText().contains(QStringLiteral("не подтверждают команды")));
}

TEST_F(ConsoleWindowTest, SaysWhetherAnswersCanBeSeen) {
  EXPECT_TRUE(Text("ReceivingLabel").startsWith(QStringLiteral("Приём идёт")));
  source->receiving = false;
  console->ShowReceiving();
  EXPECT_TRUE(Text("ReceivingLabel").startsWith(QStringLiteral("Приём остановлен")));
  Type("PMTK605");
  SendTyped();
  EXPECT_TRUE(console->ReplyText().contains(QStringLiteral("ответ не будет виден")));
}

TEST_F(ConsoleWindowTest, AScreenReaderReadsWhatTheLabelsSay) {
  const auto readsItsText = [this](const char* name) {
    QLabel* label = Control<QLabel>(name);
    ASSERT_FALSE(label->text().isEmpty()) << name;
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(reader, nullptr) << name;
    EXPECT_EQ(reader->text(QAccessible::Name), label->text()) << name;
    EXPECT_FALSE(reader->text(QAccessible::Description).isEmpty()) << name;
  };
  Type("$PMTK605*00");
  readsItsText("WireLabel");
  readsItsText("ProblemLabel");
  Type("PMTK605");
  SendTyped();
  Receive(WithChecksum("PMTK705,AXN_5.1.7") + "\r\n");
  readsItsText("ReplyLabel");
  readsItsText("ReceivingLabel");
}

TEST_F(ConsoleWindowTest, WordsEveryWayASendCanFail) {
  for (const SendResult& result :
       {SendResult{SendOutcome::NoSource, {}}, SendResult{SendOutcome::NoCommands, {}},
        SendResult{SendOutcome::WriteFailed, {}},
        SendResult{SendOutcome::Refused, QStringLiteral("gpsd запущен только для чтения.")}}) {
    source->result = result;
    Type("PMTK605");
    SendTyped();
    EXPECT_EQ(console->ReplyText(), ui::SendFailureWords(result));
    EXPECT_TRUE(console->HistoryText().endsWith(ui::SendFailureWords(result) + "\n"));
  }
}

TEST_F(ConsoleWindowTest, AsksBeforeARestartAndSendsNothingWhenTold) {
  answerYes = false;
  Type("PMTK103");
  QTest::mouseClick(Control<QPushButton>("SendButton"), Qt::LeftButton);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], ui::RiskQuestion(nmea::CommandRisk::Restarts, std::nullopt));
  EXPECT_TRUE(source->wires.empty());
  answerYes = true;
  SendTyped();
  EXPECT_EQ(source->wires.back(), WithChecksum("PMTK103") + "\r\n");
}

TEST_F(ConsoleWindowTest, FollowsASpeedChangeAndOffersTheOldSpeedWhenTheReceiverIsSilent) {
  Type("PMTK251,38400");
  SendTyped();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(questions[0].contains(QStringLiteral("38400")));
  EXPECT_EQ(source->reopens, std::vector<uint32_t>{38400});
  auto* back = Control<QPushButton>("OldSpeedButton");
  // Nothing valid at the new speed within the limit: the old speed is offered.
  ASSERT_TRUE(QTest::qWaitFor([back] { return back->isVisible(); }, kWaitMs));
  EXPECT_TRUE(back->text().contains(QStringLiteral("9600")));
  QTest::mouseClick(back, Qt::LeftButton);
  EXPECT_EQ(source->reopens, (std::vector<uint32_t>{38400, 9600}));
  EXPECT_FALSE(back->isVisible());
  // The receiver speaks at the old speed again.
  Receive(WithChecksum("GPGGA,120000,,,,,0,00,,,M,,M,,") + "\r\n");
  EXPECT_EQ(Text("SpeedLabel"), QStringLiteral("Приёмник работает на скорости 9600 бод."));
  EXPECT_FALSE(back->isVisible());
}

TEST_F(ConsoleWindowTest, LeavesTheSpeedToGpsd) {
  source->speed = std::nullopt;
  Type("PMTK251,38400");
  SendTyped();
  EXPECT_TRUE(source->reopens.empty());
  EXPECT_TRUE(Text("SpeedLabel").contains(QStringLiteral("gpsd")));
}

// The letter after "&" in text, lower case; none when it has no mnemonic.
QChar Mnemonic(const QString& text) {
  const qsizetype at = text.indexOf(QLatin1Char('&'));
  return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
}

// Alt and a letter reach one control on each page: the tabs, the page's labels and buttons
// and the window's own, the fix button shown.
TEST_F(ConsoleWindowTest, EachMnemonicOfAPageIsItsOwn) {
  Type("$PMTK605*00");
  auto* pages = Control<QTabWidget>("pages");
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    std::vector<QString> texts;
    for (int tab = 0; tab < pages->count(); ++tab) texts.push_back(pages->tabText(tab));
    for (const QLabel* label : console->findChildren<QLabel*>())
      if (label->isVisible() && label->buddy() != nullptr) texts.push_back(label->text());
    for (const QAbstractButton* button : console->findChildren<QAbstractButton*>())
      if (button->isVisible()) texts.push_back(button->text());
    std::set<QChar> seen;
    for (const QString& text : texts) {
      const QChar letter = Mnemonic(text);
      if (letter.isNull()) continue;
      EXPECT_TRUE(seen.insert(letter).second) << text.toStdString() << " on page " << page;
    }
    EXPECT_GT(seen.size(), 5u) << page;
  }
}

// Tab and Shift+Tab from the library, where the console opens, pass every control of the page
// shown and the window's own, and come back: no control keeps the keyboard.
TEST_F(ConsoleWindowTest, TheKeyboardWalksEveryControlAndComesBack) {
  Type("$PMTK605*00");  // the fix is offered: one more control on the way
  console->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(console.get()));
  QWidget* start = Control<QWidget>("CommandTree");
  for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
    start->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), start);
    std::vector<QString> visited;
    for (int step = 0; step < 30 && (visited.empty() || QApplication::focusWidget() != start);
         ++step) {
      visited.push_back(QApplication::focusWidget()->objectName());
      QTest::keyClick(QApplication::focusWidget(), key);
    }
    ASSERT_EQ(QApplication::focusWidget(), start) << "the focus never came back";
    for (const char* name :
         {"CommandHelp", "SentenceEdit", "FixButton", "StepsView", "HistoryView", "CloseButton"}) {
      EXPECT_EQ(std::count(visited.begin(), visited.end(), QString::fromLatin1(name)), 1)
          << name << (key == Qt::Key_Tab ? " (Tab)" : " (Shift+Tab)");
    }
  }
}

}  // namespace
}  // namespace gps::test
