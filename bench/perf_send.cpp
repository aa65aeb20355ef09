// SPDX-License-Identifier: BSD-2-Clause
// A command sent with --send and its acknowledgement seen, straight to the receiver simulator
// on a pseudo-terminal and through Debian's gpsd on it:
//   K1, K2. from the command's line end reaching the receiver to "reply:" on --send's standard
//       output, median of the runs, at most 2x the simulator's own reply time (from that line
//       end to its answer on the wire, median of the same runs) plus one frame (50 ms), for
//       each road.
// The simulator thinks for kReplyDelay before it answers, as a receiver does; it sends its
// sentences at 10 Hz meanwhile. gpsd runs writable, on the simulator's terminal only.
//
// Usage: perf_send GPS_CAPTURE [runs]   (default 15)

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "gpsd_daemon.h"
#include "perf_verdict.h"
#include "receiver_simulator.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using gps::bench::Fixed;
using gps::bench::Median;
using gps::test::ReceiverSimulator;

constexpr std::chrono::milliseconds kReplyDelay{100};
constexpr double kFrameMs = 50;
const std::string kCommand = "$PMTK000*32\r\n";

// Runs program with args and returns when "reply:" showed on its standard output (none when
// it never did, within 30 s, or the program failed).
std::optional<Clock::time_point> ReplySeen(std::vector<std::string> args) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::optional<Clock::time_point> seen;
  if (spawned == 0) {
    std::string text;
    const auto limit = Clock::now() + std::chrono::seconds(30);
    while (!seen && Clock::now() < limit) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[512];
      const ssize_t got = ::read(out[0], buffer, sizeof buffer);
      if (got <= 0) break;
      text.append(buffer, static_cast<std::size_t>(got));
      if (text.find("\nreply: ") != std::string::npos || text.starts_with("reply: ")) {
        seen = Clock::now();
      }
    }
    int status = 0;
    if (!seen) ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) seen.reset();
  }
  ::close(out[0]);
  return seen;
}

struct Road {
  std::vector<double> roundMs;  // line end at the receiver to the reply shown
  std::vector<double> ownMs;    // the simulator's own reply time
};

// One run: the command's exchange at the simulator (the newest one of kCommand), and when
// --send showed the reply.
bool Measure(ReceiverSimulator& sim, std::vector<std::string> args, Road& road) {
  const std::size_t before = sim.Exchanges().size();
  const std::optional<Clock::time_point> seen = ReplySeen(std::move(args));
  if (!seen) return false;
  const auto exchanges = sim.Exchanges();
  for (std::size_t i = exchanges.size(); i > before; --i) {
    const auto& e = exchanges[i - 1];
    if (e.command != kCommand) continue;
    road.roundMs.push_back(std::chrono::duration<double, std::milli>(*seen - e.received).count());
    road.ownMs.push_back(
        std::chrono::duration<double, std::milli>(e.answered - e.received).count());
    return true;
  }
  return false;
}

bool Report(const char* id, const char* name, const Road& road, int runs) {
  if (static_cast<int>(road.roundMs.size()) != runs) {
    std::fprintf(stderr, "%s: %zu of %d runs saw the reply\n", name, road.roundMs.size(), runs);
    return false;
  }
  const double round = Median(road.roundMs);
  const double own = Median(road.ownMs);
  const double target = 2 * own + kFrameMs;
  gps::bench::Figure(std::string(id) + ". --send " + name + ": simulator's own reply time, median",
                     Fixed(own, 1) + " ms");
  std::vector<double> added;
  for (std::size_t i = 0; i < road.roundMs.size(); ++i) {
    added.push_back(road.roundMs[i] - road.ownMs[i]);
  }
  gps::bench::Figure(std::string(id) + ". --send " + name + ": added to the receiver's, median",
                     Fixed(Median(added), 2) + " ms");
  gps::bench::Figure(std::string(id) + ". --send " + name + ": command to reply shown, max",
                     Fixed(*std::max_element(road.roundMs.begin(), road.roundMs.end()), 1) + " ms");
  return gps::bench::Verdict(std::string(id) + ". --send " + name + ": command to reply shown",
                             Fixed(round, 1) + " ms", "<= " + Fixed(target, 1) + " ms",
                             round <= target);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: perf_send GPS_CAPTURE [runs]\n");
    return 2;
  }
  const std::string program = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
  gps::test::SimulatorSettings settings;
  settings.replyDelay = kReplyDelay;
  settings.lifetime = std::chrono::seconds(600);
  bool ok = true;

  {
    ReceiverSimulator sim(settings);
    Road direct;
    for (int i = 0; i < runs; ++i) {
      Measure(sim, {program, "--send", "PMTK000", "--com1", sim.path()}, direct);
    }
    ok = Report("K1", "straight to the port", direct, runs) && ok;
  }

  if (!gps::test::GpsdInstalled()) {
    std::fprintf(stderr, "gpsd is not installed: the road through gpsd is not measured\n");
    return 1;
  }
  ReceiverSimulator sim(settings);
  gps::test::GpsdDaemon gpsd(gps::test::FreeLoopbackPort(), sim.path(), /*readOnly=*/false);
  if (!gpsd.WaitUntilActive()) {
    std::fprintf(stderr, "gpsd did not start\n");
    return 1;
  }
  const std::string address = "127.0.0.1:" + std::to_string(gpsd.port());
  Road through;
  for (int i = 0; i < runs; ++i) {
    Measure(sim, {program, "--send", "PMTK000", "--gpsd", address}, through);
  }
  ok = Report("K2", "through gpsd", through, runs) && ok;
  return ok ? 0 : 1;
}
