// SPDX-License-Identifier: BSD-2-Clause
// The receiver simulator the command tests talk to, spoken to directly through its terminal:
// what it sends, how it answers, and what it does after a restart or a speed change.

#include "receiver_simulator.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "valid_sentences.h"

namespace gps {
namespace {

using test::ReceiverSimulator;
using test::SimChecksummed;
using test::SimulatorSettings;

// The program's side of the simulator's port.
class Line {
 public:
  explicit Line(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {}
  ~Line() {
    if (fd_ >= 0) ::close(fd_);
  }
  Line(const Line&) = delete;
  Line& operator=(const Line&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  void Write(const std::string& bytes) const {
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void SetSpeed(speed_t speed) const {
    termios t{};
    ASSERT_EQ(::tcgetattr(fd_, &t), 0);
    ::cfsetspeed(&t, speed);
    ASSERT_EQ(::tcsetattr(fd_, TCSANOW, &t), 0);
  }
  // Reads whole lines until one satisfies stop (true) or 10 s pass (false, a limit against
  // hangs); every line read goes into lines.
  template <typename Stop>
  bool ReadUntil(std::vector<std::string>& lines, Stop stop) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      for (std::size_t lf; (lf = partial_.find('\n')) != std::string::npos;) {
        lines.push_back(partial_.substr(0, lf + 1));
        partial_.erase(0, lf + 1);
        if (stop(lines.back())) return true;
      }
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[512];
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      if (got <= 0) return false;
      partial_.append(buffer, static_cast<std::size_t>(got));
    }
    return false;
  }
  std::string ReplyTo(const std::string& command) {
    Write(command);
    std::vector<std::string> lines;
    ReadUntil(lines, [](const std::string& l) { return l.starts_with("$PMTK"); });
    return lines.empty() || !lines.back().starts_with("$PMTK") ? "" : lines.back();
  }
  void Forget() { partial_.clear(); }

 private:
  int fd_;
  std::string partial_;
};

bool Kind(const std::string& line, const char* kind) {
  return line.compare(3, 3, kind) == 0;
}

TEST(ReceiverSimulatorTest, SendsItsSentenceSetWithRightChecksumsEveryEpoch) {
  ReceiverSimulator sim;
  Line line(sim.path());
  ASSERT_TRUE(line.IsOpen());
  std::vector<std::string> lines;
  int rmc = 0;
  ASSERT_TRUE(line.ReadUntil(
      lines, [&](const std::string& l) { return l.starts_with("$GPRMC") && ++rmc == 3; }));
  // From the first whole epoch on: GGA, GSA, two GSV, RMC, each with its checksum right.
  const auto first = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.starts_with("$GPGGA"); });
  ASSERT_NE(first, lines.end());
  const std::vector<std::string> epoch(first, lines.end());
  ASSERT_EQ(epoch.size() % 5, 0u);
  for (std::size_t i = 0; i < epoch.size(); ++i) {
    EXPECT_TRUE(test::ChecksumRight(epoch[i])) << epoch[i];
    static constexpr const char* kOrder[] = {"GGA", "GSA", "GSV", "GSV", "RMC"};
    EXPECT_TRUE(Kind(epoch[i], kOrder[i % 5])) << i << ": " << epoch[i];
  }
  EXPECT_NE(epoch.front().find(",1,08,"), std::string::npos) << "a fix from the start";
}

struct Answer {
  const char* command;  // the whole line sent
  const char* reply;    // its answer's body
};

TEST(ReceiverSimulatorTest, AnswersEachCommandAsAMediaTekReceiverDoes) {
  static const Answer kAnswers[] = {
      {"$PMTK000*32\r\n", "PMTK001,000,3"},
      {"$PMTK220,200*2C\r\n", "PMTK001,220,3"},
      {"$PMTK220,50*1B\r\n", "PMTK001,220,2"},
      {"$PMTK220,fast*1E\r\n", "PMTK001,220,0"},
      {"$PMTK999*3B\r\n", "PMTK001,999,1"},
      {"$PMTKABC*42\r\n", "PMTK001,ABC,0"},
      {"$PMTK251,14400*29\r\n", "PMTK001,251,3"},
      {"$PMTK251,1234*1C\r\n", "PMTK001,251,2"},
      {"$PMTK314,1,1,1,1,1,5,0,0,0,0,0,0,0,0,0,0,0,0,0*2C\r\n", "PMTK001,314,3"},
      {"$PMTK314,1,1,9,1,1,5,0,0,0,0,0,0,0,0,0,0,0,0,0*24\r\n", "PMTK001,314,2"},
      {"$PMTK314,1,1*34\r\n", "PMTK001,314,0"},
      {"$PMTK605*31\r\n", "PMTK705,AXN_5.1.7_3333_1806041900,0005,PA1616S,1.0"},
  };
  SimulatorSettings settings;
  settings.every = {};  // quiet: only answers come
  for (const Answer& a : kAnswers) {
    ReceiverSimulator sim(settings);
    Line line(sim.path());
    ASSERT_TRUE(line.IsOpen());
    ASSERT_TRUE(test::ChecksumRight(a.command)) << a.command;
    EXPECT_EQ(line.ReplyTo(a.command), SimChecksummed(a.reply)) << a.command;
    EXPECT_EQ(sim.Received(), a.command);
  }
}

TEST(ReceiverSimulatorTest, SaysNothingToABadChecksumOrAnotherFamily) {
  SimulatorSettings settings;
  settings.every = {};
  ReceiverSimulator sim(settings);
  Line line(sim.path());
  const std::string unanswered = "$PMTK220,200*2D\r\n$PMTK220,200\r\n$PUBX,40,GSV,0,0,0,0*59\r\n";
  line.Write(unanswered);
  // The command after them is the first to be answered.
  EXPECT_EQ(line.ReplyTo("$PMTK000*32\r\n"), SimChecksummed("PMTK001,000,3"));
  EXPECT_EQ(sim.Replies(), std::vector<std::string>{SimChecksummed("PMTK001,000,3")});
  EXPECT_EQ(sim.Received(), unanswered + "$PMTK000*32\r\n");
  EXPECT_EQ(sim.Commands(), std::vector<std::string>{"$PMTK000*32\r\n"});
}

TEST(ReceiverSimulatorTest, TakesANewRateAndSentenceSet) {
  ReceiverSimulator sim;
  Line line(sim.path());
  EXPECT_EQ(line.ReplyTo("$PMTK220,200*2C\r\n"), SimChecksummed("PMTK001,220,3"));
  EXPECT_EQ(sim.Epoch(), std::chrono::milliseconds(200));
  // GLL and RMC every epoch, GGA every second one, nothing else.
  EXPECT_EQ(line.ReplyTo(SimChecksummed("PMTK314,1,1,0,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0")),
            SimChecksummed("PMTK001,314,3"));
  std::vector<std::string> lines;
  int rmc = 0;
  ASSERT_TRUE(line.ReadUntil(
      lines, [&](const std::string& l) { return l.starts_with("$GPRMC") && ++rmc == 6; }));
  // What follows the epoch under way.
  const auto from = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.starts_with("$GPRMC"); });
  std::string kinds;
  for (auto l = from + 1; l != lines.end(); ++l) kinds += l->substr(3, 3) + " ";
  EXPECT_TRUE(kinds == "GGA GLL RMC GLL RMC GGA GLL RMC GLL RMC GGA GLL RMC " ||
              kinds == "GLL RMC GGA GLL RMC GLL RMC GGA GLL RMC GLL RMC ")
      << kinds;
}

TEST(ReceiverSimulatorTest, RestartsSilentThenWithoutAFixForItsEpochsThenFixed) {
  for (const char* restart : {"$PMTK101*32\r\n", "$PMTK103*30\r\n", "$PMTK104*37\r\n"}) {
    SimulatorSettings settings;
    settings.every = {0, 0, 0, 1, 1, 0, 0};  // GGA and GSA
    settings.epochsWithoutFix = 4;
    ReceiverSimulator sim(settings);
    Line line(sim.path());
    const std::string command = restart;
    EXPECT_EQ(line.ReplyTo(command), SimChecksummed("PMTK001," + command.substr(5, 3) + ",3"));
    const uint64_t acknowledged = sim.Epochs();
    std::vector<std::string> lines;
    ASSERT_TRUE(
        line.ReadUntil(lines, [](const std::string& l) { return l == "$PMTK010,001*2E\r\n"; }));
    // Its two silent epochs passed without a sentence.
    EXPECT_GE(sim.Epochs(), acknowledged + 2);
    lines.clear();
    ASSERT_TRUE(line.ReadUntil(lines, [](const std::string& l) {
      return l.starts_with("$GPGGA") && l.find(",1,08,") != std::string::npos;
    }));
    int withoutFix = 0;
    for (const std::string& l : lines) {
      if (l.starts_with("$GPGGA")) withoutFix += l.find(",0,00,") != std::string::npos;
      if (l.starts_with("$GPGSA")) {
        EXPECT_NE(l.find("A,1,"), std::string::npos) << l;
      }
    }
    EXPECT_EQ(withoutFix, 4) << command;
    lines.clear();
    ASSERT_TRUE(
        line.ReadUntil(lines, [](const std::string& l) { return l.starts_with("$GPGSA"); }));
    EXPECT_TRUE(lines.back().starts_with("$GPGSA,A,3,")) << "a 3D fix: " << lines.back();
    EXPECT_EQ(sim.Restarts(), 1);
  }
}

TEST(ReceiverSimulatorTest, AfterASpeedChangeSpeaksOnlyAtItsNewSpeed) {
  ReceiverSimulator sim;
  Line line(sim.path());
  line.SetSpeed(B9600);
  EXPECT_EQ(line.ReplyTo("$PMTK251,115200*1F\r\n"), SimChecksummed("PMTK001,251,3"));
  EXPECT_EQ(sim.Baud(), 115200u);
  // Still at 9600: noise only, and commands are not understood.
  ASSERT_TRUE(sim.WaitFor([](const ReceiverSimulator& s) { return s.NoiseBytes() >= 160; }));
  line.Write("$PMTK000*32\r\n");
  ASSERT_TRUE(sim.WaitFor(
      [](const ReceiverSimulator& s) { return s.Received().ends_with("$PMTK000*32\r\n"); }));
  line.SetSpeed(B115200);
  ASSERT_TRUE(sim.WaitFor([](const ReceiverSimulator& s) { return s.TerminalBaud() == 115200; }));
  const std::size_t noise = sim.NoiseBytes();
  line.Forget();
  std::vector<std::string> lines;
  int rmc = 0;
  ASSERT_TRUE(line.ReadUntil(
      lines, [&](const std::string& l) { return l.starts_with("$GPRMC") && ++rmc == 2; }));
  EXPECT_TRUE(test::ChecksumRight(lines.back()));
  EXPECT_LE(sim.NoiseBytes(), noise + 80) << "at most the epoch under way";
  EXPECT_EQ(sim.Commands().size(), 1u) << "the command sent at the wrong speed was not heard";
  EXPECT_EQ(line.ReplyTo("$PMTK000*32\r\n"), SimChecksummed("PMTK001,000,3"));
}

}  // namespace
}  // namespace gps
