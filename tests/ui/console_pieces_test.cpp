// SPDX-License-Identifier: BSD-2-Clause
// The console's pieces on their own: the receiver's bytes cut into sentences, the library
// tree, the history, the wait for an answer and the time-to-first-fix test.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "core/command_library.h"
#include "core/command_reply.h"
#include "nmea_lines.h"
#include "ui/console/command_tree_model.h"
#include "ui/console/first_fix_run.h"
#include "ui/console/received_lines.h"
#include "ui/console/reply_wait.h"
#include "ui/console/sent_history_model.h"

namespace gps::test {
namespace {

using ui::ReceivedLines;

std::vector<std::string> Cut(const std::vector<std::string>& pieces) {
  ReceivedLines lines;
  std::vector<std::string> out;
  for (const std::string& piece : pieces)
    lines.Add(piece, [&out](std::string_view s) { out.emplace_back(s); });
  return out;
}

TEST(ReceivedLinesTest, GivesWholeSentencesWithGoodChecksumsOnly) {
  const std::string gga = WithChecksum("GPGGA,120000,,,,,0,00,,,M,,M,,");
  const std::string ack = WithChecksum("PMTK001,220,3");
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<std::string> sentences;
  };
  const std::vector<Case> cases = {
      {"one frame", {gga + "\r\n" + ack + "\r\n"}, {gga, ack}},
      {"split over frames",
       {gga.substr(0, 7), gga.substr(7) + "\r", "\n" + ack, "\r\n"},
       {gga, ack}},
      {"not ended yet", {gga + "\r\n" + ack}, {gga}},
      {"a bad checksum", {"$PMTK001,220,3*00\r\n" + ack + "\n"}, {ack}},
      {"noise before the lead", {"\xF0\x0F" + ack + "\r\n"}, {ack}},
      {"an overlong line",
       {"$" + std::string(ReceivedLines::kMaxLine + 10, 'A') + "\r\n" + ack + "\r\n"},
       {ack}},
  };
  for (const Case& c : cases) EXPECT_EQ(Cut(c.pieces), c.sentences) << c.what;
}

TEST(CommandTreeModelTest, HoldsEveryLibraryCommandUnderItsFamily) {
  ui::CommandTreeModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  std::size_t commands = 0;
  for (int f = 0; f < model.rowCount(); ++f) {
    const QModelIndex family = model.index(f, 0);
    EXPECT_EQ(model.CommandAt(family), nullptr);
    for (int c = 0; c < model.rowCount(family); ++c) {
      const nmea::LibraryCommand* command = model.CommandAt(model.index(c, 0, family));
      ASSERT_NE(command, nullptr);
      EXPECT_EQ(model.data(model.index(c, ui::CommandTreeModel::kBody, family), Qt::DisplayRole)
                    .toString()
                    .toStdString(),
                command->body);
      EXPECT_EQ(model.data(family, Qt::DisplayRole).toString().toStdString(),
                nmea::FamilyName(command->family));
      ++commands;
    }
  }
  EXPECT_EQ(commands, nmea::CommandLibrary().size());
}

TEST(SentHistoryModelTest, KeepsTheLatestRowsAndAnswersThem) {
  ui::SentHistoryModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  const int extra = 5;
  uint64_t last = 0;
  for (int i = 0; i < ui::SentHistoryModel::kMaxRows + extra; ++i)
    last = model.Add(QStringLiteral("t"), QStringLiteral("$S%1").arg(i), QStringLiteral("-"));
  ASSERT_EQ(model.rowCount(), ui::SentHistoryModel::kMaxRows);
  EXPECT_EQ(model.index(0, ui::SentHistoryModel::kSentence).data().toString(),
            QStringLiteral("$S%1").arg(extra));
  model.SetAnswer(1, QStringLiteral("dropped"));  // no longer kept: nothing changes
  model.SetAnswer(last, QStringLiteral("выполнено"));
  EXPECT_FALSE(model.Text().contains(QStringLiteral("dropped")));
  EXPECT_EQ(model.index(model.rowCount() - 1, ui::SentHistoryModel::kAnswer).data().toString(),
            QStringLiteral("выполнено"));
}

TEST(ReplyWaitTest, MatchesTheAnswerToWhatWasSentAndIgnoresOthers) {
  ui::ReplyWait wait;
  std::vector<std::optional<nmea::ReplyVerdict>> verdicts;
  wait.Await("PMTK220,1000",
             [&](std::optional<nmea::ReplyVerdict> v, std::string_view) { verdicts.push_back(v); });
  wait.Feed(WithChecksum("PMTK001,314,3"));  // another command's
  wait.Feed(WithChecksum("GPGGA,120000,,,,,0,00,,,M,,M,,"));
  EXPECT_TRUE(verdicts.empty());
  EXPECT_TRUE(wait.Waiting());
  wait.Feed(WithChecksum("PMTK001,220,2"));
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_EQ(verdicts[0], nmea::ReplyVerdict::Failed);
  EXPECT_FALSE(wait.Waiting());  // no timer left running once answered
  wait.Feed(WithChecksum("PMTK001,220,3"));
  EXPECT_EQ(verdicts.size(), 1u);
}

TEST(ReplyWaitTest, SaysNothingCameAfterItsLimit) {
  ui::ReplyWait wait;
  bool told = false;
  std::optional<nmea::ReplyVerdict> verdict = nmea::ReplyVerdict::Done;
  wait.Await(
      "PMTK605",
      [&](std::optional<nmea::ReplyVerdict> v, std::string_view) {
        told = true;
        verdict = v;
      },
      50);
  ASSERT_TRUE(QTest::qWaitFor([&] { return told; }, 10000));
  EXPECT_FALSE(verdict.has_value());
  EXPECT_FALSE(wait.Waiting());
}

// A receiver after a restart: an epoch every kEpochMs, the first kNoFix of them without a fix.
class RestartedReceiver {
 public:
  static constexpr const char* kFixGga =
      "GPGGA,120000,5545.0,N,03737.0,E,1,08,1.0,150.0,M,14.0,M,,";
  static constexpr int kEpochMs = 100;
  static constexpr int kNoFix = 4;
  explicit RestartedReceiver(ui::FirstFixRun& run) : run_(run) {
    timer_.setInterval(kEpochMs);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Epoch(); });
  }
  void Restart() {
    ++restarts_;
    epoch_ = 0;
    timer_.start();
  }
  void StaleFix() { run_.Feed(WithChecksum(kFixGga)); }

 private:
  void Epoch() {
    const bool fix = ++epoch_ > kNoFix;
    const int restarts = restarts_;
    run_.Feed(WithChecksum(fix ? kFixGga : "GPGGA,120000,,,,,0,00,,,M,,M,,"));
    if (restarts != restarts_) return;  // the run it ended restarted the receiver
    run_.Feed(WithChecksum(fix ? "GPGSA,A,3,01,02,03,04,,,,,,,,,2.0,1.0,1.7"
                               : "GPGSA,A,1,,,,,,,,,,,,,,,"));
  }
  ui::FirstFixRun& run_;
  QTimer timer_;
  int epoch_ = 0;
  int restarts_ = 0;
};

TEST(FirstFixRunTest, MeasuresEachRunWithinAnEpochAndGivesTheFigures) {
  std::vector<std::string> wires;
  bool finished = false;
  RestartedReceiver* receiver = nullptr;
  ui::FirstFixRun run(
      [&](std::string wire, ui::ConsoleLink::Done done) {
        wires.push_back(wire);
        receiver->Restart();
        done({ui::SendOutcome::Sent, {}});
        // The tail of the epoch before the restart, read after it went out: not this run's fix.
        receiver->StaleFix();
      },
      [&](bool end) { finished = end; });
  RestartedReceiver simulated(run);
  receiver = &simulated;
  const int runs = 3;
  run.Start({"PMTK103", QStringLiteral("холодный"), runs, 60000});
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 60000));
  EXPECT_EQ(wires, std::vector<std::string>(runs, WithChecksum("PMTK103") + "\r\n"));
  ASSERT_EQ(run.ToFixRuns().size(), std::size_t{runs});
  ASSERT_EQ(run.To3dFixRuns().size(), std::size_t{runs});
  // The fix comes with the epoch after those without one.
  const int64_t expected = (RestartedReceiver::kNoFix + 1) * RestartedReceiver::kEpochMs;
  for (const auto* runsMs : {&run.ToFixRuns(), &run.To3dFixRuns()}) {
    for (const int64_t ms : *runsMs) {
      EXPECT_GE(ms, expected - RestartedReceiver::kEpochMs);
      EXPECT_LE(ms, expected + RestartedReceiver::kEpochMs);
    }
  }
  EXPECT_TRUE(run.Text().contains(QStringLiteral("До решения (3 из запусков): мин ")));
  EXPECT_TRUE(run.Text().contains(QStringLiteral("До 3D-решения (3 из запусков): мин ")));
  EXPECT_FALSE(run.Running());
}

TEST(FirstFixRunTest, StopsAndSaysSoWhenTheRestartCannotBeSent) {
  bool finished = false;
  ui::FirstFixRun run(
      [](std::string, ui::ConsoleLink::Done done) {
        done({ui::SendOutcome::NoSource, {}});
      },
      [&](bool end) { finished = end; });
  run.Start({"PMTK103", QStringLiteral("холодный"), 5, 60000});
  EXPECT_TRUE(finished);
  EXPECT_FALSE(run.Running());
  EXPECT_TRUE(run.Text().contains(QStringLiteral("источник не открыт")));
  EXPECT_TRUE(run.Text().contains(QStringLiteral("До решения: не было ни разу")));
}

}  // namespace
}  // namespace gps::test
