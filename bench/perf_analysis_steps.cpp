// SPDX-License-Identifier: BSD-2-Clause
// The analysis window over a store growing by a quarter-second of a 9600-baud capture (240
// bytes) at a time, offscreen: one update and its repaint per step. Counts what an update
// costs without the noise of a shared machine, under
//   valgrind --tool=callgrind --toggle-collect='*MeasuredSteps*' perf_analysis_steps PAGE ...
// and prints the UI thread's CPU time per step as well. Not part of scripts/bench.sh.
//
// Usage: perf_analysis_steps [PAGE [STEPS [BYTES]]]   PAGE: 0 the sentences (default),
//        1 "Спутники", 2 "Положение", 3 "Во времени"; STEPS default 100, BYTES 240

#include <QApplication>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/capture_store.h"
#include "perf_qt.h"
#include "perf_recording.h"
#include "ui/analysis/analysis_window.h"

namespace {

struct Steps {
  gps::CaptureStore& store;
  gps::ui::AnalysisWindow& window;
  const std::vector<uint8_t>& bytes;
  std::size_t chunk;
  std::size_t at = 0;

  bool Step() {
    if (at + chunk > bytes.size()) return false;
    store.Append(std::span(bytes).subspan(at, chunk), '\n');
    at += chunk;
    window.Refresh();
    gps::bench::Settle();
    return true;
  }
};

// Kept apart, so that callgrind counts these steps alone.
[[gnu::noinline]] int MeasuredSteps(Steps& steps, int count) {
  int done = 0;
  while (done < count && steps.Step()) ++done;
  return done;
}

}  // namespace

int main(int argc, char** argv) {
  gps::bench::PreferOffscreen();
  QApplication app(argc, argv);
  const int page = argc > 1 ? std::atoi(argv[1]) : 0;
  const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
  const auto chunk = static_cast<std::size_t>(argc > 3 ? std::max(1, std::atoi(argv[3])) : 240);
  auto store = std::make_unique<gps::CaptureStore>();
  gps::ui::AnalysisWindow window(
      [&](const gps::ui::AnalysisWindow::StoreLook& look) { look(*store); });
  window.findChild<QTabWidget*>(QStringLiteral("pages"))->setCurrentIndex(page);
  window.show();
  if (!gps::bench::WaitExposed(window)) return 1;
  const std::vector<uint8_t> bytes = gps::bench::Recording();
  Steps steps{*store, window, bytes, chunk};
  // A full list and a sky with its satellites before counting.
  for (int i = 0; i < 40; ++i) steps.Step();
  const double start = gps::bench::ThreadCpuSeconds();
  const int done = MeasuredSteps(steps, count);
  const double cpu = gps::bench::ThreadCpuSeconds() - start;
  std::printf("steps %d of %zu bytes: UI thread CPU %.3f ms a step\n", done, chunk,
              done > 0 ? cpu * 1e3 / done : 0.0);
  return done == count ? 0 : 1;
}
