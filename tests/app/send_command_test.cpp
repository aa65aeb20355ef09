// SPDX-License-Identifier: BSD-2-Clause
// --send against the receiver simulator, straight through its port and behind Debian's gpsd:
// the bytes on the wire, the replies and their verdicts, the exit status, and the command
// lines it refuses.

#include "app/send_command.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "gpsd_daemon.h"
#include "other_opener.h"
#include "receiver_simulator.h"

namespace gps::app {
namespace {

using test::ReceiverSimulator;
using test::SimChecksummed;
using test::SimulatorSettings;

struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadBack(std::FILE* f) {
  std::string text;
  std::rewind(f);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  return text;
}

// The command line parsed as the program parses it, then run.
Ran Send(QStringList args) {
  args.prepend(QStringLiteral("gps-capture"));
  const CommandLine line = ParseCommandLine(args);
  Ran ran;
  if (line.action != CommandLine::Action::kSend) {
    ran.status = line.exitStatus;
    ran.err = line.text.toStdString();
    return ran;
  }
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ran.status = RunSend(line.sendJob, out, err);
  ran.out = ReadBack(out);
  ran.err = ReadBack(err);
  return ran;
}

Ran SendTo(const ReceiverSimulator& sim, const QString& sentence, QStringList more = {}) {
  return Send(QStringList{QStringLiteral("--send"), sentence, QStringLiteral("--com1"),
                          QString::fromStdString(sim.path())} +
              more);
}

struct Case {
  const char* typed;
  const char* wire;   // what reaches the receiver
  const char* reply;  // its reply's body
  int status;
};

TEST(SendCommandTest, SendsTheWholeSentenceAndTellsTheReplysVerdict) {
  static const Case kCases[] = {
      {"PMTK220,200", "$PMTK220,200*2C\r\n", "PMTK001,220,3", 0},
      {"$PMTK220,200*2c", "$PMTK220,200*2C\r\n", "PMTK001,220,3", 0},
      {"$PMTK220,50", "$PMTK220,50*1B\r\n", "PMTK001,220,2", 1},
      {"PMTK999", "$PMTK999*3B\r\n", "PMTK001,999,1", 1},
      {"PMTK605", "$PMTK605*31\r\n", "PMTK705,AXN_5.1.7_3333_1806041900,0005,PA1616S,1.0", 0},
  };
  for (const Case& c : kCases) {
    ReceiverSimulator sim;
    const Ran ran = SendTo(sim, QString::fromLatin1(c.typed));
    EXPECT_EQ(ran.status, c.status) << c.typed << "\n" << ran.out << ran.err;
    EXPECT_EQ(sim.Received(), c.wire) << c.typed;
    std::string reply = SimChecksummed(c.reply);
    reply.resize(reply.size() - 2);
    EXPECT_NE(ran.out.find("reply: " + reply + " ("), std::string::npos) << ran.out;
  }
}

TEST(SendCommandTest, AReplyThatSaysTheCommandIsTakenWaitsForTheOutcome) {
  SimulatorSettings quectel;
  quectel.answersPair = true;
  quectel.replyDelay = std::chrono::milliseconds(300);
  ReceiverSimulator sim(quectel);
  const Ran ran = SendTo(sim, "PAIR050,1000");
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  EXPECT_EQ(sim.Received(), "$PAIR050,1000*12\r\n");
  std::string taken = SimChecksummed("PAIR001,050,1");
  taken.resize(taken.size() - 2);
  std::string done = SimChecksummed("PAIR001,050,0");
  done.resize(done.size() - 2);
  const std::size_t first = ran.out.find("reply: " + taken + " (");
  EXPECT_NE(first, std::string::npos) << ran.out;
  const std::size_t second = ran.out.find("reply: " + done + " (");
  ASSERT_NE(second, std::string::npos) << ran.out;
  EXPECT_GT(second, first) << ran.out;
}

TEST(SendCommandTest, NoReplyWithinTheTimeoutIsAFailure) {
  SimulatorSettings slow;
  slow.replyDelay = std::chrono::seconds(30);
  ReceiverSimulator sim(slow);
  const Ran ran = SendTo(sim, "PMTK000", {"--timeout", "1"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.out.find("no reply within 1 s"), std::string::npos) << ran.out;
  EXPECT_EQ(sim.Received(), "$PMTK000*32\r\n");
}

TEST(SendCommandTest, ASentenceThatCannotBeSentIsAUsageErrorAndNothingGoesOut) {
  ReceiverSimulator sim;
  const Ran wrong = SendTo(sim, "$PMTK220,200*2D");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.err.find("*2D is wrong"), std::string::npos) << wrong.err;
  EXPECT_NE(wrong.err.find("is *2C"), std::string::npos) << wrong.err;
  EXPECT_EQ(SendTo(sim,
                   "PMTK220,\x01"
                   "200")
                .status,
            2);
  EXPECT_EQ(SendTo(sim, "").status, 2);
  EXPECT_EQ(sim.Received(), "");
}

TEST(SendCommandTest, APortAnotherProgramHoldsIsLeftAlone) {
  ReceiverSimulator sim;
  test::OtherOpener other(sim.path());
  ASSERT_TRUE(other.Ready());
  const Ran ran = SendTo(sim, "PMTK000");
  EXPECT_EQ(ran.status, 2);
  EXPECT_NE(ran.err.find("COM1"), std::string::npos) << ran.err;
  EXPECT_EQ(sim.Received(), "");
  EXPECT_EQ(Send({"--send", "PMTK000", "--com1", "/nonexistent/tty"}).status, 2);
}

TEST(SendCommandTest, TheReceiverIsFollowedToItsNewSpeed) {
  ReceiverSimulator sim;
  const Ran changed = SendTo(sim, "PMTK251,38400");
  EXPECT_EQ(changed.status, 0);
  EXPECT_NE(changed.out.find("give --baud 38400"), std::string::npos) << changed.out;
  EXPECT_EQ(sim.Baud(), 38400u);
  // At the old speed it hears noise and answers nothing; at the new one it answers.
  EXPECT_EQ(SendTo(sim, "PMTK000", {"--timeout", "0.5"}).status, 1);
  EXPECT_EQ(SendTo(sim, "PMTK000", {"--baud", "38400"}).status, 0);
  EXPECT_EQ(sim.Commands().size(), 2u);
}

TEST(SendCommandTest, TheLineIsRefusedWithoutExactlyOneReceiverOrWithOtherWork) {
  for (const QStringList& args : std::vector<QStringList>{
           {"--send", "PMTK000"},
           {"--send", "PMTK000", "--com1", "/dev/pts/1", "--gpsd", "localhost"},
           {"--timeout", "1", "--com1", "/dev/pts/1"},
           {"--send", "PMTK000", "--com1", "/dev/pts/1", "--timeout", "0"},
           {"--send", "PMTK000", "--com1", "/dev/pts/1", "--timeout", "soon"},
           {"--send", "PMTK000", "--com1", "/dev/pts/1", "--summary", "a.gps"},
           {"--send", "PMTK000", "--tcp", "127.0.0.1:10110"},
           {"--send", "PMTK000", "--com1", "/dev/pts/1", "--baud", "1234"},
       }) {
    const Ran ran = Send(args);
    EXPECT_EQ(ran.status, 2) << args.join(' ').toStdString();
    EXPECT_FALSE(ran.err.empty());
  }
}

class SendThroughGpsdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::GpsdInstalled()) GTEST_SKIP() << "gpsd is not installed";
  }
};

TEST_F(SendThroughGpsdTest, GpsdPassesTheSentenceOnAndTheReplyBack) {
  ReceiverSimulator sim;
  test::GpsdDaemon gpsd(test::FreeLoopbackPort(), sim.path(), /*readOnly=*/false);
  ASSERT_TRUE(gpsd.WaitUntilActive());
  const QString address = QStringLiteral("127.0.0.1:%1").arg(gpsd.port());
  const Ran ran = Send({"--send", "PMTK220,200", "--gpsd", address});
  EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
  EXPECT_NE(ran.out.find("reply: $PMTK001,220,3*"), std::string::npos) << ran.out;
  const std::vector<std::string> commands = sim.Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "$PMTK220,200*2C\r\n"), 1);
}

TEST_F(SendThroughGpsdTest, AReadOnlyGpsdIsARefusalInWords) {
  ReceiverSimulator sim;
  test::GpsdDaemon gpsd(test::FreeLoopbackPort(), sim.path());
  ASSERT_TRUE(gpsd.WaitUntilActive());
  const Ran ran =
      Send({"--send", "PMTK000", "--gpsd", QStringLiteral("127.0.0.1:%1").arg(gpsd.port())});
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("read-only (gpsd -b)"), std::string::npos) << ran.err;
  EXPECT_EQ(sim.Received(), "");
  EXPECT_EQ(Send({"--send", "PMTK000", "--gpsd",
                  QStringLiteral("127.0.0.1:%1").arg(test::FreeLoopbackPort())})
                .status,
            2);
}

}  // namespace
}  // namespace gps::app
