// SPDX-License-Identifier: BSD-2-Clause
// A long live session through the window at 115200 baud (11520 bytes/s, whole lines of up to
// 64 bytes a write), with "Непрерывный приём" and the session log on, the analysis window open
// on "Наблюдение" against the same session with it closed; both captures at once, each in a
// process of its own, the receivers children of their own, not counted:
//   L1. process CPU, analysis window open on Наблюдение / closed: at most 1.3x;
//   L2. resident memory growth from the end of minute 2 to the end, open: at most 8 MB;
//   L3. the log of each session equals byte for byte what its receiver sent.
//
// Usage: perf_session_live [seconds]                 (default 600)
//        perf_session_live --one closed|session SECONDS   (one capture; prints "RESULT ...")

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "corpus.h"
#include "live_window.h"
#include "perf_verdict.h"
#include "ui/analysis/analysis_window.h"

namespace {

using gps::bench::Fixed;

constexpr int kBytesPerSecond = 11520;

long ResidentKb() {
  std::ifstream in("/proc/self/statm");
  long size = 0, resident = 0;
  in >> size >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The corpus one recording after another, as often as the session needs.
std::vector<uint8_t> SessionBytes(int seconds) {
  const std::size_t wanted = static_cast<std::size_t>(seconds) * kBytesPerSecond + 4096;
  std::vector<uint8_t> all;
  while (all.size() < wanted) {
    for (const auto& path : gps::test::CorpusFiles()) {
      const auto bytes = gps::test::ReadBytes(path);
      all.insert(all.end(), bytes.begin(), bytes.end());
    }
  }
  all.resize(wanted);
  return all;
}

// One session; prints "RESULT <CPU % of a core> <kB resident after minute 2> <kB at the end>
// <log equals what was sent: 1 or 0>".
int RunOne(const std::string& page, int seconds) {
  const auto log = std::filesystem::temp_directory_path() /
                   ("perf_session_live_" + page + "_" + std::to_string(::getpid()) + ".gps");
  gps::bench::LiveWindow w;
  if (!w.shown) return 1;
  w.form->SetContinuous(true);
  if (!w.form->StartRecording(QString::fromStdString(log.string())) || !w.Start()) return 1;
  if (page == "session") {
    w.form->OpenAnalysis();
    auto* analysis = w.form->findChild<gps::ui::AnalysisWindow*>();
    auto* pages = analysis ? analysis->findChild<QTabWidget*>(QStringLiteral("pages")) : nullptr;
    if (pages == nullptr) return 1;
    for (int i = 0; i < pages->count(); ++i) {
      if (pages->tabText(i) == QStringLiteral("Наблюдение")) pages->setCurrentIndex(i);
    }
    if (!gps::bench::WaitExposed(*analysis)) return 1;
  }
  gps::bench::Serve(200);
  const std::vector<uint8_t> bytes = SessionBytes(seconds);
  long kbAtTwoMinutes = 0;
  double share = 0;
  {
    const double cpu0 = gps::bench::ProcCpuSeconds();
    const auto start = gps::bench::Clock::now();
    gps::bench::ChildWriter writer(w.pty.master(), bytes, kBytesPerSecond, 64);
    const int first = std::min(seconds, 120);
    gps::bench::Serve(first * 1000);
    kbAtTwoMinutes = ResidentKb();
    if (seconds > first) gps::bench::Serve((seconds - first) * 1000);
    // The receiver's last bytes reach the log within a frame or two.
    gps::bench::Serve(500);
    share = (gps::bench::ProcCpuSeconds() - cpu0) / gps::bench::SecondsSince(start) * 100.0;
  }
  const long kbAtEnd = ResidentKb();
  w.form->PauseCapture();
  w.form->StopRecording();
  std::ifstream in(log, std::ios::binary);
  const std::vector<uint8_t> logged{std::istreambuf_iterator<char>(in), {}};
  std::filesystem::remove(log);
  const bool same = logged == bytes;
  if (!same)
    std::fprintf(stderr, "%s: logged %zu of %zu bytes\n", page.c_str(), logged.size(),
                 bytes.size());
  std::printf("RESULT %.4f %ld %ld %d\n", share, kbAtTwoMinutes, kbAtEnd, same ? 1 : 0);
  return w.messages == 0 ? 0 : 1;
}

struct Result {
  bool ok = false;
  double share = 0;
  long kbAtTwo = 0, kbAtEnd = 0;
  int same = 0;
};

}  // namespace

int main(int argc, char** argv) {
  gps::bench::PreferOffscreen();
  if (argc == 4 && std::strcmp(argv[1], "--one") == 0) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("gps-capture"));
    return RunOne(argv[2], std::max(1, std::atoi(argv[3])));
  }
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::array<const char*, 2> pages = {"closed", "session"};
  std::array<FILE*, 2> runs{};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string command =
        "'" + self + "' --one " + pages[i] + " " + std::to_string(seconds) + " 2>/dev/null";
    runs[i] = ::popen(command.c_str(), "r");
  }
  std::array<Result, 2> r{};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (runs[i] == nullptr) continue;
    char line[256];
    bool parsed = false;
    while (std::fgets(line, sizeof line, runs[i]) != nullptr) {
      parsed = parsed || std::sscanf(line, "RESULT %lf %ld %ld %d", &r[i].share, &r[i].kbAtTwo,
                                     &r[i].kbAtEnd, &r[i].same) == 4;
    }
    r[i].ok = ::pclose(runs[i]) == 0 && parsed;
  }
  if (!r[0].ok || !r[1].ok) {
    gps::bench::Verdict("L1. 115200 baud, continuous, log, Наблюдение open: CPU / closed",
                        "not measured", "<= 1.3x", false);
    return 1;
  }
  gps::bench::Figure("L. seconds at 11520 B/s", std::to_string(seconds));
  gps::bench::Figure("L. CPU closed / open on Наблюдение (% of a core)",
                     Fixed(r[0].share, 2) + " / " + Fixed(r[1].share, 2));
  const double ratio = r[1].share / r[0].share;
  bool ok = gps::bench::Verdict("L1. 115200 baud, continuous, log, Наблюдение open: CPU / closed",
                                Fixed(ratio, 2) + "x", "<= 1.3x", ratio <= 1.3);
  const double growth = static_cast<double>(r[1].kbAtEnd - r[1].kbAtTwo) / 1024.0;
  ok &= gps::bench::Verdict("L2. the same, open: RSS growth after minute 2, MB", Fixed(growth, 1),
                            "<= 8", growth <= 8);
  ok &= gps::bench::Verdict("L3. both logs equal what the receivers sent",
                            std::to_string(r[0].same + r[1].same) + " of 2", "2 of 2",
                            r[0].same + r[1].same == 2);
  return ok ? 0 : 1;
}
