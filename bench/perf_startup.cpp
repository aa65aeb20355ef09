// SPDX-License-Identifier: BSD-2-Clause
// Start-up and peak memory of the program beside an empty Qt Widgets window, measured from the
// outside in the same run:
//   start-up: from spawning the process to its first window exposed and painted, as the shown
//             probe plugin reports it (offscreen), median over the runs, gps-capture against
//             perf_empty_window;
//   memory:   peak resident set (wait4's ru_maxrss) of perf_load_driver after loading a
//             100000-byte recording against perf_empty_window once shown, median over runs.
//   floor:    with --text PATH, the same figures for a window holding one label, which is
//             what any window showing text costs beyond an empty one (font database, a font):
//             at the label's own size, and with --text-size WxH at the program's window size,
//             which is the yardstick of the targets: a window of that size pays for a
//             backing store of its size (759 x 719 x 4 bytes, 2.1 MB) whatever it shows.
//             The start-up target compares the fastest third of each program's runs.
//   at start: perf_load_driver --at-start, started as `gps-capture FILE` is with the
//             100000-byte recording, from spawning to the window shown with the whole file
//             painted, against perf_load_driver --from-menu, which shows the window and then
//             loads the same file by the load command: start-up plus the load, in turn with
//             each other, medians.
//   analysis: perf_load_driver --analysis, in turn with the start-ups: the analysis window
//             opened over the full store, from the command to its first paint, against the
//             program's start-up to its first paint, medians.
// Usage: perf_startup --plugins DIR --app PATH --empty PATH --driver PATH [--text PATH
//                     [--text-size WxH]] [--runs N]

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "perf_recording.h"
#include "perf_verdict.h"

extern char** environ;

namespace {

using gps::bench::Fixed;
using gps::bench::Median;

struct Outcome {
  bool ended = false;       // exited on its own with status 0
  double shownMs = -1;      // spawn to first shown window; -1 when not reported
  long long reported = -1;  // the number the program wrote to its report descriptor
  double maxRssMb = 0;
  double cpuMs = 0;  // user and system time of the whole run
};

long long MonotonicNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& set) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (set.count(name) == 0) env.push_back(entry);
  }
  for (const auto& [name, value] : set) env.push_back(name + "=" + value);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

constexpr int kShownFd = 3;
constexpr auto kTimeout = std::chrono::seconds(60);

Outcome Run(std::vector<std::string> args, std::map<std::string, std::string> set, bool wantShown) {
  Outcome out;
  int fds[2] = {-1, -1};
  if (wantShown) {
    if (::pipe2(fds, O_CLOEXEC) != 0) return out;
    // Above kShownFd, so the dup2 below always clears close-on-exec on the child's copy.
    const int w = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    ::close(fds[1]);
    fds[1] = w;
    set["GPS_PERF_SHOWN_FD"] = std::to_string(kShownFd);
  }
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (wantShown) ::posix_spawn_file_actions_adddup2(&actions, fds[1], kShownFd);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> env = EnvironmentWith(set);
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);

  pid_t pid = -1;
  const long long spawnedAt = MonotonicNs();
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  if (wantShown) ::close(fds[1]);
  if (spawned != 0) {
    if (wantShown) ::close(fds[0]);
    std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(spawned));
    return out;
  }
  const auto deadline = std::chrono::steady_clock::now() + kTimeout;
  if (wantShown) {
    std::string text;
    char chunk[64];
    for (;;) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) > 0) {
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n <= 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
        if (text.find('\n') != std::string::npos) break;
      }
      if (std::chrono::steady_clock::now() > deadline) break;
    }
    ::close(fds[0]);
    if (!text.empty()) {
      out.reported = std::stoll(text);
      out.shownMs = static_cast<double>(out.reported - spawnedAt) / 1e6;
    }
  }
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::wait4(pid, &status, 0, &usage);
      std::fprintf(stderr, "%s did not end in time\n", argv[0]);
      return out;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  out.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  out.maxRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
  auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  out.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  return out;
}

// The mean of the fastest third of the runs. Start-up times on this machine fall into two
// groups about 15 ms apart: touching a fresh page of memory costs 12 to 38 µs depending on the
// host, and a start touches some 2000 of them. A median lands in either group depending on how
// the runs of each program happen to fall; the fastest third is each program's own cost.
double FastestThird(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const std::size_t n = std::max<std::size_t>(1, v.size() / 3);
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += v[i];
  return sum / static_cast<double>(n);
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> opt = {{"--runs", "15"}};
  for (int i = 1; i + 1 < argc; i += 2) opt[argv[i]] = argv[i + 1];
  for (const char* needed : {"--plugins", "--app", "--empty", "--driver"}) {
    if (opt.count(needed) == 0) {
      std::fprintf(stderr,
                   "usage: perf_startup --plugins DIR --app PATH --empty PATH --driver PATH "
                   "[--runs N]\n");
      return 2;
    }
  }
  const int runs = std::max(1, std::stoi(opt["--runs"]));
  const std::map<std::string, std::string> qt = {{"QT_QPA_PLATFORM", "offscreen"},
                                                 {"QT_PLUGIN_PATH", opt["--plugins"]},
                                                 {"QT_QPA_GENERIC_PLUGINS", "perfshownprobe"}};
  auto with = [&qt](std::map<std::string, std::string> more) {
    more.insert(qt.begin(), qt.end());
    return more;
  };
  const auto quitWhenShown = with({{"GPS_PERF_QUIT_WHEN_SHOWN", "1"}});

  // Start-up, the two programs in turn; the first pair only warms the caches.
  std::vector<double> app;
  std::vector<double> empty;
  std::vector<double> appShownMb;
  std::vector<double> appCpu;
  std::vector<double> emptyCpu;
  std::vector<double> text;  // the label window at the program's size, or its own
  std::vector<double> textMb;
  std::vector<double> smallText;  // the label window at its own size, with --text-size
  std::vector<double> smallTextMb;
  const bool withText = opt.count("--text") != 0;
  std::vector<std::string> textArgs = {opt["--text"]};
  const bool sized = withText && opt.count("--text-size") != 0;
  if (sized) {
    const std::string& size = opt["--text-size"];
    const std::size_t x = size.find('x');
    textArgs.push_back(size.substr(0, x));
    textArgs.push_back(x == std::string::npos ? "" : size.substr(x + 1));
  }
  // The analysis window opened over a full store, in the driver: command to first paint.
  const gps::bench::TempFile recording("gps-perf-startup-recording.gps", gps::bench::Recording());
  const std::map<std::string, std::string> offscreen = {{"QT_QPA_PLATFORM", "offscreen"}};
  std::vector<double> analysis;
  bool ok = true;
  for (int i = 0; i <= runs; ++i) {
    const Outcome e = Run({opt["--empty"]}, quitWhenShown, true);
    const Outcome a = Run({opt["--app"]}, quitWhenShown, true);
    if (e.shownMs < 0 || a.shownMs < 0 || !e.ended || !a.ended) {
      ok = false;
      std::fprintf(stderr, "start-up run %d: no shown window reported\n", i);
      continue;
    }
    // The label window, into its medians once the caches are warm.
    auto runLabel = [&](const std::vector<std::string>& args, std::vector<double>& shown,
                        std::vector<double>& mb) {
      const Outcome t = Run(args, quitWhenShown, true);
      if (t.shownMs >= 0 && t.ended && i > 0) {
        shown.push_back(t.shownMs);
        mb.push_back(t.maxRssMb);
      }
    };
    if (withText) runLabel(textArgs, text, textMb);
    if (sized) runLabel({opt["--text"]}, smallText, smallTextMb);
    const Outcome o =
        Run({opt["--driver"], recording.path().string(), "--analysis"}, offscreen, true);
    if (o.reported <= 0 || !o.ended) {
      ok = false;
      std::fprintf(stderr, "start-up run %d: the analysis window did not paint\n", i);
    } else if (i > 0) {
      analysis.push_back(static_cast<double>(o.reported) / 1e6);
    }
    if (i == 0) continue;
    empty.push_back(e.shownMs);
    app.push_back(a.shownMs);
    appShownMb.push_back(a.maxRssMb);
    appCpu.push_back(a.cpuMs);
    emptyCpu.push_back(e.cpuMs);
  }

  // `gps-capture FILE` against the start-up and a load from the menu, in turn.
  std::vector<double> atStart;
  std::vector<double> fromMenu;
  for (int i = 0; i <= runs; ++i) {
    const Outcome s =
        Run({opt["--driver"], recording.path().string(), "--at-start"}, offscreen, true);
    const Outcome m =
        Run({opt["--driver"], recording.path().string(), "--from-menu"}, offscreen, true);
    if (s.shownMs < 0 || m.shownMs < 0 || !s.ended || !m.ended) {
      ok = false;
      std::fprintf(stderr, "at-start run %d: the loaded window was not reported\n", i);
      continue;
    }
    if (i == 0) continue;  // caches
    atStart.push_back(s.shownMs);
    fromMenu.push_back(m.shownMs);
  }

  // Memory: the program after loading the recording against the empty window once shown.
  std::vector<double> driverMb;
  std::vector<double> emptyMb;
  for (int i = 0; i < std::min(runs, 5); ++i) {
    const Outcome e = Run({opt["--empty"]}, quitWhenShown, false);
    const Outcome d = Run({opt["--driver"], recording.path().string()}, with({}), false);
    if (!e.ended || !d.ended) {
      ok = false;
      std::fprintf(stderr, "memory run %d: a program failed (the driver's load or the window)\n",
                   i);
      continue;
    }
    emptyMb.push_back(e.maxRssMb);
    driverMb.push_back(d.maxRssMb);
  }

  if (!app.empty()) {
    const double a = Median(app);
    const double e = Median(empty);
    gps::bench::Figure("7. start-up to first shown window, empty window (ms)", Fixed(e, 1));
    gps::bench::Figure("7. start-up to first shown window, gps-capture (ms)", Fixed(a, 1));
    // CPU time is less swayed by other load on the machine than the time to the window.
    gps::bench::Figure("7. CPU time of a start-up run, empty window / gps-capture (ms)",
                       Fixed(Median(emptyCpu), 1) + " / " + Fixed(Median(appCpu), 1) + " = " +
                           Fixed(Median(appCpu) / Median(emptyCpu), 2) + "x");
    if (!smallText.empty()) {
      const double t = Median(smallText);
      gps::bench::Figure(
          "7. floor: start-up, one label at its own size (ms)",
          Fixed(t, 1) + " = " + Fixed(t / e, 2) + "x empty; gps-capture " + Fixed(a / t, 2) + "x");
      gps::bench::Figure("7. floor: peak RSS, one label at its own size (MB)",
                         Fixed(Median(smallTextMb), 1));
    }
    if (!text.empty()) {
      const double t = Median(text);
      const std::string where = sized ? ", " + opt["--text-size"] : "";
      gps::bench::Figure("7. floor: start-up, window with one label" + where + " (ms)",
                         Fixed(t, 1) + " = " + Fixed(t / e, 2) + "x empty");
      gps::bench::Figure("7. floor: peak RSS, window with one label" + where + " (MB)",
                         Fixed(Median(textMb), 1));
    }
    gps::bench::Figure("7. start-up, gps-capture / empty window", Fixed(a / e, 2) + "x");
    if (!text.empty()) {
      const double t = Median(text);
      gps::bench::Figure("7. start-up, gps-capture / label window, medians", Fixed(a / t, 2) + "x");
      const double fa = FastestThird(app);
      const double ft = FastestThird(text);
      gps::bench::Figure("7. start-up, fastest third: label window / gps-capture (ms)",
                         Fixed(ft, 1) + " / " + Fixed(fa, 1));
      ok &= gps::bench::Verdict(sized ? "16. start-up, gps-capture / one-label window of its size"
                                      : "16. start-up, gps-capture / window with one label",
                                Fixed(fa / ft, 2) + "x", "<= 1.2x", fa / ft <= 1.2);
    } else {
      ok &= gps::bench::Verdict("16. start-up", "not measured", "<= 1.2x", false);
    }
  } else {
    ok &= gps::bench::Verdict("16. start-up", "not measured", "<= 1.2x", false);
  }
  if (!app.empty() && !analysis.empty()) {
    const double a = Median(analysis);
    const double m = Median(app);
    gps::bench::Figure("A3. analysis window on a full store: open to first paint (ms)",
                       Fixed(a, 1) + ", fastest third " + Fixed(FastestThird(analysis), 1));
    gps::bench::Figure("A3. main window: start-up to first paint (ms)",
                       Fixed(m, 1) + ", fastest third " + Fixed(FastestThird(app), 1));
    ok &= gps::bench::Verdict("A3. analysis window's first paint / main window's, medians",
                              Fixed(a / m, 2) + "x", "<= 1.5x", a / m <= 1.5);
  } else {
    ok &=
        gps::bench::Verdict("A3. analysis window's first paint", "not measured", "<= 1.5x", false);
  }
  if (!atStart.empty()) {
    const double s = Median(atStart);
    const double m = Median(fromMenu);
    gps::bench::Figure("O1. gps-capture FILE: start-up to the loaded file painted (ms)",
                       Fixed(s, 1));
    gps::bench::Figure("O1. start-up, then the same file loaded from the menu and painted (ms)",
                       Fixed(m, 1));
    ok &= gps::bench::Verdict("O1. gps-capture FILE / start-up plus a load from the menu, medians",
                              Fixed(s / m, 2) + "x", "<= 1.0x", s <= m);
  } else {
    ok &= gps::bench::Verdict("O1. gps-capture FILE", "not measured", "<= 1.0x", false);
  }
  if (!driverMb.empty()) {
    const double d = Median(driverMb);
    const double e = Median(emptyMb);
    gps::bench::Figure("7. peak RSS, empty window shown (MB)", Fixed(e, 1));
    if (!appShownMb.empty()) {
      gps::bench::Figure("7. peak RSS, gps-capture shown, nothing loaded (MB)",
                         Fixed(Median(appShownMb), 1));
    }
    gps::bench::Figure("7. peak RSS, program after 100000-byte load (MB)", Fixed(d, 1));
    gps::bench::Figure("7. peak memory, program / empty window", Fixed(d / e, 2) + "x");
    if (!smallTextMb.empty()) {
      gps::bench::Figure("7. peak RSS after load / one label at its own size",
                         Fixed(d / Median(smallTextMb), 2) + "x");
    }
    if (!textMb.empty()) {
      const double t = Median(textMb);
      ok &=
          gps::bench::Verdict(sized ? "15. peak RSS after load / one-label window of its size"
                                    : "15. peak RSS after 100000-byte load / window with one label",
                              Fixed(d / t, 2) + "x", "<= 1.2x", d / t <= 1.2);
    } else {
      ok &= gps::bench::Verdict("15. peak memory", "not measured", "<= 1.2x", false);
    }
  } else {
    ok &= gps::bench::Verdict("15. peak memory", "not measured", "<= 1.2x", false);
  }
  return ok ? 0 : 1;
}
