// SPDX-License-Identifier: BSD-2-Clause
// The program as its main builds it, which then loads one recorded file through the load
// button with the file chooser answering, lets the window paint, and ends. Its peak memory is
// the program's after loading that file.
// With --analysis it then opens the analysis window ("Анализ предложений...") over the full
// store, and writes the nanoseconds from that command to the window's first paint, as decimal
// text, to the descriptor GPS_PERF_SHOWN_FD names.
// With --at-start it is started as `gps-capture FILE` is, the file named on its command line;
// with --from-menu it loads the file by the load command once the window is shown. Either way
// it writes the CLOCK_MONOTONIC nanoseconds at which the window, shown, has painted the whole
// file, to the descriptor GPS_PERF_SHOWN_FD names, and ends.
// Usage: perf_load_driver FILE [--analysis | --at-start | --from-menu]   (exit status 0 when
//        the whole file reached the store, and the analysis window painted)

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "app/command_line.h"
#include "app/program_application.h"
#include "app/program_options.h"
#include "core/capture_store.h"
#include "core/sentence_index.h"
#include "first_paint.h"
#include "perf_qt.h"
#include "sources/port_names.h"
#include "sources/serial_port.h"
#include "ui/analysis/analysis_window.h"
#include "ui/window/capture_window.h"

namespace {

bool Mode(int argc, char* argv[], const char* name) {
  return argc == 3 && std::strcmp(argv[2], name) == 0;
}

// The moment the loaded window has painted, for a reader in another process.
bool ReportNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  bool ok = false;
  const int fd = qEnvironmentVariableIntValue("GPS_PERF_SHOWN_FD", &ok);
  if (!ok) return true;
  const std::string text =
      std::to_string(static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec) + "\n";
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const bool analysis = Mode(argc, argv, "--analysis");
  const bool atStart = Mode(argc, argv, "--at-start");
  const bool fromMenu = Mode(argc, argv, "--from-menu");
  if (argc != 2 && !analysis && !atStart && !fromMenu) {
    std::fprintf(stderr, "usage: perf_load_driver FILE [--analysis | --at-start | --from-menu]\n");
    return 2;
  }
  gps::app::SetUpProgramApplication(app);
  gps::SerialPort port(&gps::SystemPortPath);
  gps::ui::CaptureWindow form(gps::ProgramStore(), port);
  if (atStart) {
    // As main does it: the command line's file, loaded once the message loop runs.
    const char* const line[] = {argv[0], argv[1]};
    const gps::app::CommandLine parsed = gps::app::ParseCommandLine(2, line);
    if (parsed.action != gps::app::CommandLine::Action::kRun) return 2;
    int told = 0;  // a message box would wait for a click
    form.SetMessageReporter([&told](const gps::ui::MessageBoxRequest&) { ++told; });
    gps::app::UseWindowOptions(parsed.options, form);
    // The window's first paint; the load may come before it (and is painted with it) or after.
    bool painted = false;
    bool fullWhenPainted = false;
    gps::bench::FirstPaintFilter probe([](const QWindow&) { return true; },
                                       [&] {
                                         painted = true;
                                         fullWhenPainted = gps::ProgramStore().Full();
                                       });
    app.installEventFilter(&probe);
    form.show();
    QElapsedTimer waited;
    waited.start();
    while (!(painted && gps::ProgramStore().Full()) && waited.elapsed() < 30000) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    if (!fullWhenPainted) form.repaint();
    return gps::ProgramStore().Full() && told == 0 && ReportNow() ? 0 : 1;
  }
  const QString file = QString::fromLocal8Bit(argv[1]);
  form.SetFileChooser([file] { return file; });
  int messages = 0;
  form.SetMessageReporter([&messages](const gps::ui::MessageBoxRequest&) { ++messages; });
  form.show();
  if (!gps::bench::WaitExposed(form)) return 3;
  form.LoadRecordedFile();
  if (fromMenu) {
    form.repaint();
    return gps::ProgramStore().Full() && messages == 0 && ReportNow() ? 0 : 1;
  }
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
