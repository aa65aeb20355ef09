// SPDX-License-Identifier: BSD-2-Clause
// Live capture at 9600 baud (960 bytes/s, byte by byte) through the window for a minute, with
// the analysis window open against the same capture with it closed:
//   A1. the analysis window showing its sentence list: process CPU, open / closed;
//   A2. the same with its "Спутники" page showing;
//   M3. "Команды приёмнику" open and idle (no command awaiting an answer): open / closed.
// The four captures of a round run at once, each in a process of its own started from this
// one, so that all three see the same load of the machine; the receiver of each is a child of
// its own, not counted. The figure is the CPU of all rounds open against all rounds closed
// (rounds are equally long); each round's ratio is printed too.
//
// Usage: perf_analysis_live [seconds [rounds]]            (default 60 and 3)
//        perf_analysis_live --one closed|list|sky|console|console-line SECONDS
//                                      (one capture; prints "RESULT ...")

#include <QApplication>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/sentence_index.h"
#include "live_window.h"
#include "perf_recording.h"
#include "perf_verdict.h"
#include "ui/analysis/analysis_window.h"
#include "ui/console/receiver_console.h"
#include "ui/pictures/picture_view.h"
#include "ui/support/form_style.h"

namespace {

using gps::bench::Fixed;

constexpr std::array<const char*, 4> kPages = {"closed", "list", "sky", "console"};

// The analysis window's sky view among its children (it has no meta-object of its own).
const gps::ui::SkyPlotView* SkyOf(const QWidget& window) {
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (const auto* sky = dynamic_cast<const gps::ui::SkyPlotView*>(w)) return sky;
  }
  return nullptr;
}

// One capture; prints "RESULT <CPU % of a core> <bytes stored> <sentences listed>
// <satellites drawn>" and returns 0 when about 960 bytes a second reached the store and the
// analysis window, when open, followed it.
int RunOne(const std::string& page, int seconds) {
  gps::bench::LiveWindow w;
  if (!w.shown || !w.Start()) return 1;
  gps::ui::AnalysisWindow* analysis = nullptr;
  if (page == "console" || page == "console-line") {
    w.form->OpenConsole();
    gps::ui::ReceiverConsole* console = w.form->Console();
    if (console == nullptr || !gps::bench::WaitExposed(*console)) return 1;
    // Not in the rounds: the console with the cursor in its line, which blinks.
    if (page == "console-line")
      console->findChild<QWidget*>(QStringLiteral("SentenceEdit"))->setFocus();
  } else if (page != "closed") {
    w.form->OpenAnalysis();
    analysis = w.form->findChild<gps::ui::AnalysisWindow*>();
    auto* pages = analysis ? analysis->findChild<QTabWidget*>(QStringLiteral("pages")) : nullptr;
    if (pages == nullptr) return 1;
    pages->setCurrentIndex(page == "sky" ? 1 : 0);
    if (!gps::bench::WaitExposed(*analysis)) return 1;
  }
  gps::bench::Serve(200);
  const std::vector<uint8_t> bytes = gps::bench::Recording();
  // Paused before the count: nothing more is stored, so the window can be compared with the
  // store.
  const gps::bench::LineRateRun run =
      gps::bench::FeedAtLineRate(w, bytes, seconds, [&] { w.form->PauseCapture(); });
  const double share = run.share;
  const int32_t stored = run.stored;
  bool ok = run.ok;
  int listed = 0;
  int drawn = 0;
  if (analysis != nullptr) {
    // What the window shows after its next look at the store.
    analysis->Refresh();
    listed = analysis->findChild<QTableView*>(QStringLiteral("sentenceTable"))->model()->rowCount();
    const auto* sky = SkyOf(*analysis);
    drawn = sky ? static_cast<int>(sky->Shown().satellites.size()) : 0;
    gps::nmea::SentenceIndex index;
    index.Update(std::span(bytes).first(static_cast<std::size_t>(stored)), false);
    // The sky is drawn only while its page shows.
    ok = ok && listed == static_cast<int>(index.Sentences().size()) && (page != "sky" || drawn > 0);
  }
  std::printf("RESULT %.4f %d %d %d\n", share, stored, listed, drawn);
  return ok ? 0 : 1;
}

struct Result {
  bool ok = false;
  double share = 0;
  int stored = 0;
  int listed = 0;
  int drawn = 0;
};

// The captures of one round, at once.
std::array<Result, kPages.size()> Round(const std::string& self, int seconds) {
  std::array<FILE*, kPages.size()> runs{};
  for (std::size_t i = 0; i < kPages.size(); ++i) {
    const std::string command =
        "'" + self + "' --one " + kPages[i] + " " + std::to_string(seconds) + " 2>/dev/null";
    runs[i] = ::popen(command.c_str(), "r");
  }
  std::array<Result, kPages.size()> results{};
  for (std::size_t i = 0; i < kPages.size(); ++i) {
    if (runs[i] == nullptr) continue;
    char line[256];
    Result& r = results[i];
    bool parsed = false;
    while (std::fgets(line, sizeof line, runs[i]) != nullptr) {
      parsed = parsed || std::sscanf(line, "RESULT %lf %d %d %d", &r.share, &r.stored, &r.listed,
                                     &r.drawn) == 4;
    }
    r.ok = ::pclose(runs[i]) == 0 && parsed;
  }
  return results;
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

int Compare(int seconds, int rounds) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::array<double, kPages.size()> total{};  // % of a core, summed over the rounds
  int measured = 0;
  bool ok = true;
  for (int round = 1; round <= rounds; ++round) {
    const std::string before = LoadAverage();
    const auto r = Round(self, seconds);
    if (!r[0].ok || !r[1].ok || !r[2].ok || !r[3].ok) {
      std::fprintf(stderr, "round %d: a capture failed (closed %d, list %d, sky %d, console %d)\n",
                   round, r[0].ok, r[1].ok, r[2].ok, r[3].ok);
      ok = false;
      continue;
    }
    for (std::size_t i = 0; i < kPages.size(); ++i) total[i] += r[i].share;
    ++measured;
    gps::bench::Figure(
        "A. round " + std::to_string(round) + ": CPU closed / list / sky / console (%)",
        Fixed(r[0].share, 2) + " / " + Fixed(r[1].share, 2) + " / " + Fixed(r[2].share, 2) + " / " +
            Fixed(r[3].share, 2) + " = " + Fixed(r[1].share / r[0].share, 2) + "x / " +
            Fixed(r[2].share / r[0].share, 2) + "x / " + Fixed(r[3].share / r[0].share, 2) +
            "x; load " + before + " -> " + LoadAverage());
    gps::bench::Figure("A. round " + std::to_string(round) + ": bytes / sentences / satellites",
                       std::to_string(r[1].stored) + " / " + std::to_string(r[1].listed) + " / " +
                           std::to_string(r[2].drawn));
  }
  if (measured == 0) {
    gps::bench::Verdict("A1. analysis window on its list, 960 B/s: CPU / closed", "not measured",
                        "<= 1.3x", false);
    gps::bench::Verdict("A2. analysis window on Спутники, 960 B/s: CPU / closed", "not measured",
                        "<= 1.3x", false);
    gps::bench::Verdict("M3. console open and idle, 960 B/s: CPU / closed", "not measured",
                        "<= 1.05x", false);
    return 1;
  }
  const double l = total[1] / total[0];
  const double s = total[2] / total[0];
  const double c = total[3] / total[0];
  ok &= gps::bench::Verdict("A1. analysis window on its list, 960 B/s: CPU / closed",
                            Fixed(l, 2) + "x", "<= 1.3x", l <= 1.3);
  ok &= gps::bench::Verdict("A2. analysis window on Спутники, 960 B/s: CPU / closed",
                            Fixed(s, 2) + "x", "<= 1.3x", s <= 1.3);
  ok &= gps::bench::Verdict("M3. console open and idle, 960 B/s: CPU / closed", Fixed(c, 2) + "x",
                            "<= 1.05x", c <= 1.05);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  gps::bench::PreferOffscreen();
  if (argc == 4 && std::strcmp(argv[1], "--one") == 0) {
    QApplication app(argc, argv);
    gps::ui::UseFormStyle();  // as the program draws its windows
    QApplication::setApplicationName(QStringLiteral("gps-capture"));
    return RunOne(argv[2], std::max(1, std::atoi(argv[3])));
  }
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  return Compare(seconds, rounds);
}
