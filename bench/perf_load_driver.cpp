// SPDX-License-Identifier: BSD-2-Clause
// The program as its main builds it, which then loads one recorded file through the load
// button with the file chooser answering, lets the window paint, and ends. Its peak memory is
// the program's after loading that file.
// With --analysis it then opens the analysis window ("Анализ предложений...") over the full
// store, and writes the nanoseconds from that command to the window's first paint, as decimal
// text, to the descriptor GPS_PERF_SHOWN_FD names.
// Usage: perf_load_driver FILE [--analysis]   (exit status 0 when the whole file reached the
//        store, and the analysis window painted)

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/program_application.h"
#include "core/capture_store.h"
#include "core/sentence_index.h"
#include "first_paint.h"
#include "perf_qt.h"
#include "sources/port_names.h"
#include "sources/serial_port.h"
#include "ui/analysis/analysis_window.h"
#include "ui/window/capture_window.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const bool analysis = argc == 3 && std::strcmp(argv[2], "--analysis") == 0;
  if (argc != 2 && !analysis) {
    std::fprintf(stderr, "usage: perf_load_driver FILE [--analysis]\n");
    return 2;
  }
  gps::app::SetUpProgramApplication(app);
  gps::SerialPort port(&gps::SystemPortPath);
  gps::ui::CaptureWindow form(gps::ProgramStore(), port);
  const QString file = QString::fromLocal8Bit(argv[1]);
  form.SetFileChooser([file] { return file; });
  int messages = 0;
  form.SetMessageReporter([&messages](const gps::ui::MessageBoxRequest&) { ++messages; });
  form.show();
  if (!gps::bench::WaitExposed(form)) return 3;
  form.LoadRecordedFile();
  gps::bench::Serve(100);  // repaints after the load
  const bool loaded = gps::ProgramStore().Full() && messages == 0;
  if (!analysis) return loaded ? 0 : 1;

  // The first window other than the main one painted, as the start-up probe notes the main
  // window's: nanoseconds from the command, 0 until then.
  QElapsedTimer timer;
  qint64 paintedAt = 0;
  gps::bench::FirstPaintFilter probe(
      [main = form.windowHandle()](const QWindow& window) { return &window != main; },
      [&] { paintedAt = timer.nsecsElapsed(); });
  app.installEventFilter(&probe);
  timer.start();
  form.OpenAnalysis();
  QElapsedTimer waited;
  waited.start();
  while (paintedAt == 0 && waited.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  }
  if (paintedAt == 0) return 4;
  bool ok = false;
  const int fd = qEnvironmentVariableIntValue("GPS_PERF_SHOWN_FD", &ok);
  if (ok) {
    const std::string text = std::to_string(paintedAt) + "\n";
    if (::write(fd, text.data(), text.size()) < 0) return 5;
    ::close(fd);
  }
  // The window lists every sentence of the store.
  const auto* window = form.findChild<gps::ui::AnalysisWindow*>();
  const auto* list =
      window ? window->findChild<QTableView*>(QStringLiteral("sentenceTable")) : nullptr;
  gps::nmea::SentenceIndex index;
  index.Update(gps::ProgramStore().Bytes(), true);
  return loaded && list != nullptr &&
                 list->model()->rowCount() == static_cast<int>(index.Sentences().size())
             ? 0
             : 1;
}
