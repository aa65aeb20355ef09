// SPDX-License-Identifier: BSD-2-Clause
// The program's own raw view (RawTextView) against a read-only QPlainTextEdit of the same size
// and font, in one run: start-up to the first paint, a minute of live capture at 960 B/s as
// the display pacer shows it (20 frames a second, each painted), of NMEA text and of text
// without line ends, and the heap that minute's text takes. And what LabelFit keeps in view:
// how far the store-size label's widest text would run under the key field beside it.
// The views are built, shown and measured in turns, after one warm-up of each, so that font
// loading and a busy machine weigh on both alike. Medians of the runs.
// Usage: perf_widgets [runs]   (default 9)

#include <malloc.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "corpus.h"
#include "perf_qt.h"
#include "ui/widgets/raw_text_view.h"

namespace gps::bench {
namespace {

QFont PixelFont(const QString& family, int pixels) {
  QFont font(family);
  font.setPixelSize(pixels);
  return font;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::size_t HeapInUse() {
  return mallinfo2().uordblks;
}

// What a view must do: be made and shown, and take text at its end.
struct Candidate {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
  std::function<void(QWidget&, const QString&)> append;
};

// Made, shown at size and painted: seconds.
double StartUp(const Candidate& c, QSize size) {
  const Clock::time_point start = Clock::now();
  std::unique_ptr<QWidget> view = c.make();
  view->resize(size);
  view->show();
  if (!WaitExposed(*view)) return -1;
  view->repaint();
  return SecondsSince(start);
}

// A minute of capture at 960 B/s as the pacer shows it: 20 frames of 48 bytes a second, each
// painted. Returns the CPU seconds of the UI thread and the heap the text took.
struct LiveCost {
  double cpu = 0;
  double heapMb = 0;
};
LiveCost Live(const Candidate& c, QSize size, const QString& text) {
  const std::size_t heapBefore = HeapInUse();
  std::unique_ptr<QWidget> view = c.make();
  view->resize(size);
  view->show();
  WaitExposed(*view);
  const double start = ThreadCpuSeconds();
  constexpr qsizetype kFrame = 48;
  for (qsizetype at = 0; at < text.size(); at += kFrame) {
    c.append(*view, text.mid(at, kFrame));
    Settle();
    view->repaint();
  }
  LiveCost cost{ThreadCpuSeconds() - start, 0};
  cost.heapMb = static_cast<double>(HeapInUse() - heapBefore) / 1e6;
  return cost;
}

Candidate RawView() {
  return {"RawTextView",
          [] {
            auto view = std::make_unique<ui::RawTextView>();
            view->setFont(PixelFont(QStringLiteral("Liberation Serif"), 9));
            return std::unique_ptr<QWidget>(std::move(view));
          },
          [](QWidget& w, const QString& text) { static_cast<ui::RawTextView&>(w).Append(text); }};
}

Candidate PlainRawView() {
  return {"QPlainTextEdit",
          [] {
            auto view = std::make_unique<QPlainTextEdit>();
            view->setReadOnly(true);
            view->setFont(PixelFont(QStringLiteral("Liberation Serif"), 9));
            view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            return std::unique_ptr<QWidget>(std::move(view));
          },
          [](QWidget& w, const QString& text) {
            auto& view = static_cast<QPlainTextEdit&>(w);
            // Following the end, as the raw view does while its last row is shown.
            QTextCursor end(view.document());
            end.movePosition(QTextCursor::End);
            QString lines = text;
            lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            end.insertText(lines);
            view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
          }};
}

void CompareStartUp(const char* what, const Candidate& own, const Candidate& standard, QSize size,
                    int runs) {
  StartUp(own, size);  // warm-up: fonts, styles
  StartUp(standard, size);
  std::vector<double> a, b;
  const std::size_t heap0 = HeapInUse();
  auto kept = own.make();
  const double ownHeap = static_cast<double>(HeapInUse() - heap0) / 1e3;
  const std::size_t heap1 = HeapInUse();
  auto keptStandard = standard.make();
  const double standardHeap = static_cast<double>(HeapInUse() - heap1) / 1e3;
  for (int i = 0; i < runs; ++i) {
    a.push_back(StartUp(own, size));
    b.push_back(StartUp(standard, size));
  }
  std::printf("FIGURE  %s start-up to first paint: %s %.2f ms, %s %.2f ms; made: %.0f / %.0f kB\n",
              what, own.name, Median(a) * 1e3, standard.name, Median(b) * 1e3, ownHeap,
              standardHeap);
}

void CompareLive(const char* what, const Candidate& own, const Candidate& standard, QSize size,
                 const QString& text) {
  const LiveCost a = Live(own, size, text);
  const LiveCost b = Live(standard, size, text);
  // 60 s of capture: CPU seconds over 60 s is the share of a core.
  std::printf("FIGURE  %s: %s %.2f %% of a core, %.2f MB; %s %.2f %% of a core, %.2f MB (%.1fx)\n",
              what, own.name, a.cpu / 60 * 100, a.heapMb, standard.name, b.cpu / 60 * 100, b.heapMb,
              b.cpu / a.cpu);
}

}  // namespace
}  // namespace gps::bench

int main(int argc, char* argv[]) {
  using namespace gps::bench;
  PreferOffscreen();
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;

  CompareStartUp("raw view", RawView(), PlainRawView(), QSize(385, 190), runs);

  // A minute at 960 B/s: 57600 bytes of a recording, with its line ends and without.
  const std::vector<uint8_t> bytes =
      gps::test::ReadBytes(gps::test::CorpusDir() / "telit-he910.gps");
  const QString all = QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<qsizetype>(bytes.size()));
  const QString nmea = all.left(57600);
  QString flat = all;
  flat.remove(QLatin1Char('\r'));
  flat.remove(QLatin1Char('\n'));
  flat.truncate(57600);
  CompareLive("raw view, 960 B/s for 60 s, NMEA text", RawView(), PlainRawView(), QSize(385, 190),
              nmea);
  CompareLive("raw view, 960 B/s for 60 s, no line ends", RawView(), PlainRawView(),
              QSize(385, 190), flat);

  // Label1 at x 8 and the key field Edit1 at x 86 (the window's design), in the window's font.
  const double width = QFontMetricsF(PixelFont(QStringLiteral("Liberation Sans"), 11))
                           .horizontalAdvance(QStringLiteral("Размер: 100001"));
  std::printf(
      "FIGURE  store-size label \"Размер: 100001\" at ordinary spacing: %.1f px for 78 px "
      "of room, %.1f px under the key field\n",
      width, width - 78);
  return 0;
}
