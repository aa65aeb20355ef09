// SPDX-License-Identifier: BSD-2-Clause
// The end of the program reading through gpsd, timed from outside: from SIGTERM, or from the
// request to close its window, to the end of its process (perf_exit_driver, the program as
// main builds it, having given the device command and "Запуск"), in each state of the
// connection:
//   23. connecting to a host that accepts and never answers;
//       connecting to an address whose handshake never completes (a listener's full backlog);
//       connected and capturing 960 bytes/s of NMEA through Debian's gpsd;
//       after gpsd went away during a capture (its line told on standard error).
// Each state is ended `runs` times by each of the two ways; the slowest end, at most 1 s.
//
// Usage: perf_gpsd_exit DRIVER [runs]   (default 5)

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_writer.h"
#include "corpus.h"
#include "gpsd_daemon.h"
#include "perf_verdict.h"
#include "pseudo_terminal.h"
#include "silent_listener.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using gps::bench::Fixed;

enum class Way { kSignal, kClose };

// The driver in a child process, its standard streams piped to this one.
class Driver {
 public:
  Driver(const std::string& program, const std::string& address, const char* state) {
    // A pair pipe2 failed to make stays -1; the pairs already made are closed.
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(err, O_CLOEXEC) != 0) {
      for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
        if (fd >= 0) ::close(fd);
      }
      return;
    }
    posix_spawn_file_actions_t files;
    ::posix_spawn_file_actions_init(&files);
    ::posix_spawn_file_actions_adddup2(&files, in[0], 0);
    ::posix_spawn_file_actions_adddup2(&files, out[1], 1);
    ::posix_spawn_file_actions_adddup2(&files, err[1], 2);
    ::posix_spawn_file_actions_addclosefrom_np(&files, 3);
    std::vector<std::string> args = {program, address, state};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, program.c_str(), &files, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
    }
    ::posix_spawn_file_actions_destroy(&files);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    if (pid_ > 0) ended_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  }
  ~Driver() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (const int fd : {in_, out_, err_, ended_}) {
      if (fd >= 0) ::close(fd);
    }
  }
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Reads its output until "ready" (false after 30 s or when it ended).
  bool WaitReady() {
    return WaitFor([this] { return said_.find("ready\n") != std::string::npos; });
  }
  // Reads its output until its standard error holds text.
  bool WaitTold(const std::string& text) {
    return WaitFor([&] { return told_.find(text) != std::string::npos; });
  }
  const std::string& Told() const { return told_; }

  // Ends it the given way; the milliseconds until its process ended, or none when it did not
  // end within 10 s or ended with another status than 0.
  std::optional<double> End(Way way) {
    const auto start = Clock::now();
    if (way == Way::kSignal) {
      ::kill(pid_, SIGTERM);
    } else {
      (void)!::write(in_, "close\n", 6);
    }
    pollfd p{ended_, POLLIN, 0};
    if (::poll(&p, 1, 10000) != 1) return std::nullopt;
    const auto end = Clock::now();
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return std::chrono::duration<double, std::milli>(end - start).count();
  }

 private:
  bool WaitFor(const std::function<bool()>& done) {
    const auto limit = Clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (Clock::now() > limit || pid_ <= 0) return false;
      pollfd p[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
      if (::poll(p, 2, 100) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (p[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t got = ::read(p[i].fd, buffer, sizeof buffer);
        if (got <= 0) return false;  // it ended
        (i == 0 ? said_ : told_).append(buffer, static_cast<std::size_t>(got));
      }
    }
    return true;
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1, ended_ = -1;
  std::string said_, told_;
};

// A receiver behind gpsd: a raw pty, gpsd reading it, 960 bytes/s of NMEA written to it.
struct GpsdReceiver {
  explicit GpsdReceiver(const std::vector<uint8_t>& bytes) {
    pty.MakeRaw();
    gpsd = std::make_unique<gps::test::GpsdDaemon>(port, pty.path());
    active = gpsd->WaitUntilActive();
    writer = std::make_unique<gps::bench::ChildWriter>(pty.master(), bytes, 960);
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port); }

  gps::test::Pty pty;
  const uint16_t port = gps::test::FreeLoopbackPort();
  std::unique_ptr<gps::test::GpsdDaemon> gpsd;
  bool active = false;
  std::unique_ptr<gps::bench::ChildWriter> writer;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: perf_gpsd_exit DRIVER [runs]\n");
    return 2;
  }
  if (!gps::test::GpsdInstalled()) {
    std::fprintf(stderr, "gpsd is not installed (scripts/deps.sh)\n");
    return 1;
  }
  const std::string driver = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const auto telit = gps::test::ReadBytes(gps::test::CorpusDir() / "telit-he910.gps");

  // Sets up one state and ends the driver in it; none when a step failed.
  using Run = std::function<std::optional<double>(Way)>;
  const Run silentHost = [&](Way way) -> std::optional<double> {
    gps::test::MuteListener host;
    Driver d(driver, "127.0.0.1:" + std::to_string(host.port()), "connecting");
    if (!d.WaitReady()) return std::nullopt;
    // Connected, and waiting for a greeting that never comes.
    for (int i = 0; i < 3000 && host.Accepted() == 0; ++i) ::usleep(1000);
    if (host.Accepted() == 0) return std::nullopt;
    return d.End(way);
  };
  const Run unfinishedHandshake = [&](Way way) -> std::optional<double> {
    gps::test::FullBacklogListener host;
    if (!host.Filled()) return std::nullopt;
    Driver d(driver, "127.0.0.1:" + std::to_string(host.port()), "connecting");
    if (!d.WaitReady()) return std::nullopt;
    return d.End(way);
  };
  // Capturing through gpsd; then, with gpsdGoes, gpsd killed and its loss told.
  const auto throughGpsd = [&](Way way, bool gpsdGoes) -> std::optional<double> {
    GpsdReceiver receiver(telit);
    if (!receiver.active) return std::nullopt;
    Driver d(driver, receiver.Address(), "capturing");
    if (!d.WaitReady()) return std::nullopt;
    if (gpsdGoes) {
      receiver.gpsd->Kill();
      if (!d.WaitTold("connection lost")) return std::nullopt;
    }
    return d.End(way);
  };
  const Run capturing = [&](Way way) { return throughGpsd(way, false); };
  const Run gpsdGone = [&](Way way) { return throughGpsd(way, true); };

  struct State {
    const char* name;
    const Run& run;
  };
  const State states[] = {
      {"connecting to a silent host", silentHost},
      {"connecting, handshake never completes", unfinishedHandshake},
      {"connected and capturing", capturing},
      {"after gpsd went away", gpsdGone},
  };
  bool ok = true;
  for (const State& state : states) {
    double slowest = 0;
    for (const Way way : {Way::kSignal, Way::kClose}) {
      std::vector<double> ms;
      for (int i = 0; i < runs; ++i) {
        const auto end = state.run(way);
        if (!end) {
          std::fprintf(stderr, "%s: a run failed\n", state.name);
          return 1;
        }
        ms.push_back(*end);
      }
      const double worst = *std::max_element(ms.begin(), ms.end());
      slowest = std::max(slowest, worst);
      gps::bench::Figure(std::string("23. exit ") + state.name +
                             (way == Way::kSignal ? ", SIGTERM" : ", close") +
                             ", median / slowest (ms)",
                         Fixed(gps::bench::Median(ms), 1) + " / " + Fixed(worst, 1));
    }
    ok &= gps::bench::Verdict(
        std::string("23. exit ") + state.name + ", slowest of " + std::to_string(2 * runs),
        Fixed(slowest, 1) + " ms", "<= 1000 ms", slowest <= 1000);
  }
  return ok ? 0 : 3;
}
