// SPDX-License-Identifier: BSD-2-Clause
// The window's own paths, offscreen, timed on the UI thread's CPU clock: loading a 100000-byte
// recording through LoadGpsFile beside QPlainTextEdit::setPlainText of the same text, and decoding
// one GGA sentence into the grid with a nearly empty store and with a full one, in turns.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/capture_store.h"
#include "core/cp1251.h"
#include "find_control.h"
#include "perf_qt.h"
#include "perf_recording.h"
#include "perf_results.h"
#include "perf_verdict.h"
#include "sources/serial_port.h"
#include "ui/widgets/raw_text_view.h"
#include "ui/widgets/string_grid.h"
#include "ui/window/capture_window.h"

namespace {

using gps::bench::Settle;
using gps::bench::ThreadCpuSeconds;

const std::vector<uint8_t>& RecordingBytes() {
  static const std::vector<uint8_t> bytes = gps::bench::Recording();
  return bytes;
}

const gps::bench::TempFile& RecordingFile() {
  static const gps::bench::TempFile file("gps-perf-recording.gps", RecordingBytes());
  return file;
}

QString FileName(const gps::bench::TempFile& file) {
  return QString::fromStdString(file.path().string());
}

// A window on its own store, shown, whose file chooser answers with one file.
struct BenchForm {
  explicit BenchForm(const QString& file) {
    form = std::make_unique<gps::ui::CaptureWindow>(*store, port);
    form->SetFileChooser([file] { return file; });
    form->SetMessageReporter([this](const gps::ui::MessageBoxRequest&) { ++messages; });
    form->show();
    shown = gps::bench::WaitExposed(*form);
  }
  std::unique_ptr<gps::CaptureStore> store = std::make_unique<gps::CaptureStore>();
  gps::SerialPort port;  // maps no COM name; outlives the window
  std::unique_ptr<gps::ui::CaptureWindow> form;
  int messages = 0;
  bool shown = false;
};

// What Memo1 shows after the recording is loaded: the text setPlainText is given.
const QString& RecordingViewText() {
  static const QString text = [] {
    BenchForm f(FileName(RecordingFile()));
    f.form->LoadRecordedFile();
    return gps::test::Find<gps::ui::RawTextView>(*f.form, "Memo1")->toPlainText();
  }();
  return text;
}

// Qt's plain-text view set up like Memo1: font, size, margins, word wrap and scroll bar.
void LikeMemo1(QPlainTextEdit& view, const gps::ui::RawTextView& memo1) {
  view.setFont(memo1.font());
  view.document()->setDocumentMargin(gps::ui::RawTextView::kMargin);
  view.setReadOnly(true);
  view.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  view.setLineWrapMode(QPlainTextEdit::WidgetWidth);
  view.setVerticalScrollBarPolicy(memo1.verticalScrollBarPolicy());
  view.resize(memo1.size());
}

void BM_SetPlainTextAlone(benchmark::State& state) {
  const QString& text = RecordingViewText();
  BenchForm model(QString{});
  for (auto _ : state) {
    QPlainTextEdit view;
    LikeMemo1(view, *gps::test::Find<gps::ui::RawTextView>(*model.form, "Memo1"));
    view.show();
    if (!gps::bench::WaitExposed(view)) {
      state.SkipWithError("the view was not shown");
      break;
    }
    const double start = ThreadCpuSeconds();
    view.setPlainText(text);
    Settle();
    state.SetIterationTime(ThreadCpuSeconds() - start);
    if (view.document()->characterCount() != text.size() + 1) {
      state.SkipWithError("the view does not hold the text");
      break;
    }
  }
}
BENCHMARK(BM_SetPlainTextAlone)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);

const gps::bench::TempFile& NoLineEndFile() {
  static const gps::bench::TempFile file("gps-perf-no-line-end.gps",
                                         gps::bench::NoLineEndRecording());
  return file;
}

// The button's handler with a fresh window and store each time; the window is built and
// shown before the clock starts.
void LoadThroughForm(benchmark::State& state, const QString& file, qsizetype expectedChars) {
  for (auto _ : state) {
    BenchForm f(file);
    if (!f.shown) {
      state.SkipWithError("the window was not shown");
      break;
    }
    const double start = ThreadCpuSeconds();
    f.form->LoadRecordedFile();
    Settle();
    state.SetIterationTime(ThreadCpuSeconds() - start);
    if (!f.store->Full() ||
        gps::test::Find<gps::ui::RawTextView>(*f.form, "Memo1")->toPlainText().size() !=
            expectedChars ||
        f.messages != 0) {
      state.SkipWithError("the load did not fill store and view");
      break;
    }
  }
}

void BM_LoadGpsFileThroughForm(benchmark::State& state) {
  LoadThroughForm(state, FileName(RecordingFile()), RecordingViewText().size());
}
BENCHMARK(BM_LoadGpsFileThroughForm)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);

void BM_LoadNoLineEndThroughForm(benchmark::State& state) {
  LoadThroughForm(state, FileName(NoLineEndFile()), gps::kStoreSize);
}
BENCHMARK(BM_LoadNoLineEndThroughForm)
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);

// Two GGA sentences with a fix, whole lines with their CR LF, taken from the recording.
std::vector<std::string> TwoFixSentences() {
  const std::string text(RecordingBytes().begin(), RecordingBytes().end());
  std::vector<std::string> found;
  std::size_t at = 0;
  while (found.size() < 2 && (at = text.find("$GPGGA,", at)) != std::string::npos) {
    const std::size_t lf = text.find('\n', at);
    if (lf == std::string::npos) break;
    std::string line = text.substr(at, lf + 1 - at);
    const bool hasTime = line.size() > 7 && line[7] != ',';
    if (hasTime && (found.empty() || found.front() != line)) found.push_back(line);
    at = lf + 1;
  }
  return found;
}

const gps::bench::TempFile& NearlyEmptyFile() {
  static const gps::bench::TempFile file("gps-perf-two-sentences.gps", [] {
    std::vector<uint8_t> bytes;
    for (const std::string& s : TwoFixSentences()) bytes.insert(bytes.end(), s.begin(), s.end());
    return bytes;
  }());
  return file;
}

int RowOf(const QListWidget& list, const std::string& sentence) {
  const QString item = QString::fromUtf8(sentence.substr(1));  // listed without the "$"
  for (int row = 0; row < list.count(); ++row) {
    if (list.item(row)->data(Qt::UserRole).toString() == item) return row;
  }
  return -1;
}

// A window with the two sentences listed, after loading file and selecting.
struct DecodeWindow {
  explicit DecodeWindow(const QString& file) : f(file) {
    f.form->LoadRecordedFile();
    f.form->SelectSentences();
    Settle();
    for (std::size_t i = 0; i < 2; ++i)
      rows[i] = RowOf(*gps::test::Find<QListWidget>(*f.form, "ListBox1"), sentences.at(i));
  }
  bool Listed() const { return rows[0] >= 0 && rows[1] >= 0; }
  // Changes the current row of ListBox1 to the other sentence, which decodes it; returns the
  // UI thread's CPU time, or a negative value when the grid does not show the sentence.
  double Decode(int which) {
    const double start = ThreadCpuSeconds();
    gps::test::Find<QListWidget>(*f.form, "ListBox1")->setCurrentRow(rows[which]);
    Settle();
    const double spent = ThreadCpuSeconds() - start;
    const std::string& s = sentences[static_cast<std::size_t>(which)];
    const QString time = QString::fromStdString(s.substr(7, s.find(',', 7) - 7));
    return gps::test::Find<gps::ui::StringGrid>(*f.form, "StringGrid1")->Cell(1, 1) == time &&
                   f.messages == 0
               ? spent
               : -1;
  }
  const std::vector<std::string> sentences = TwoFixSentences();
  BenchForm f;
  int rows[2] = {-1, -1};
};

// Decoding with a nearly empty store and with a full one, in turns within each iteration, so
// that both meet the same state of the machine: the counters give each one's time per decode.
void BM_DecodeGgaNearlyEmptyAndFullStore(benchmark::State& state) {
  DecodeWindow small(FileName(NearlyEmptyFile()));
  DecodeWindow full(FileName(RecordingFile()));
  if (!small.Listed() || !full.Listed()) {
    state.SkipWithError("the sentences are not listed");
    return;
  }
  state.counters["full_store_bytes"] = full.f.store->Size();
  double smallSeconds = 0;
  double fullSeconds = 0;
  int turn = 0;
  for (auto _ : state) {
    const int which = turn++ % 2;
    const double a = small.Decode(which);
    const double b = full.Decode(which);
    if (a < 0 || b < 0) {
      state.SkipWithError("the grid does not show the sentence");
      break;
    }
    smallSeconds += a;
    fullSeconds += b;
    state.SetIterationTime(a + b);
  }
  const auto iterations = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["nearly_empty_s"] = smallSeconds / iterations;
  state.counters["full_s"] = fullSeconds / iterations;
}
BENCHMARK(BM_DecodeGgaNearlyEmptyAndFullStore)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  gps::bench::PreferOffscreen();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("gps-capture"));
  gps::bench::CollectingReporter results;
  if (!gps::bench::RunBenchmarks(&argc, argv, results)) return 1;

  using gps::bench::Fixed;
  bool ok = !results.AnyFailed();
  const double plain = results.Seconds("BM_SetPlainTextAlone");
  const double load = results.Seconds("BM_LoadGpsFileThroughForm");
  if (plain > 0 && load > 0) {
    gps::bench::Figure("1. setPlainText of the recording's text (ms)", Fixed(plain * 1e3, 2));
    gps::bench::Figure("1. LoadGpsFile, 100000 bytes via Button3Click (ms)", Fixed(load * 1e3, 2));
    ok &= gps::bench::Verdict("1. LoadGpsFile / setPlainText", Fixed(load / plain, 2) + "x",
                              "<= 1.5x", load / plain <= 1.5);
  } else {
    ok = false;
  }
  const double flat = results.Seconds("BM_LoadNoLineEndThroughForm");
  if (flat > 0 && load > 0) {
    gps::bench::Figure("14. LoadGpsFile, 100000 bytes without line ends (ms)",
                       Fixed(flat * 1e3, 2));
    ok &= gps::bench::Verdict("14. file load, no line ends / NMEA text",
                              Fixed(flat / load, 2) + "x", "<= 1.5x", flat / load <= 1.5);
  } else {
    ok = false;
  }
  const double small = results.Counter("BM_DecodeGgaNearlyEmptyAndFullStore", "nearly_empty_s");
  const double full = results.Counter("BM_DecodeGgaNearlyEmptyAndFullStore", "full_s");
  if (small > 0 && full > 0) {
    gps::bench::Figure("3. decode one GGA, nearly empty store (us)", Fixed(small * 1e6, 1));
    gps::bench::Figure("3. decode one GGA, full store (us)", Fixed(full * 1e6, 1));
    // Within measuring noise of each other: the decoding does not grow with the store.
    ok &=
        gps::bench::Verdict("3. decode, full store / nearly empty store",
                            Fixed(full / small, 2) + "x", "<= 1.25x (flat)", full / small <= 1.25);
  } else {
    ok = false;
  }
  return ok ? 0 : 1;
}
