// The program as its main builds it, which then loads one recorded file through the load
// button with the file chooser answering, lets the window paint, and ends. Its peak memory is
// the program's after loading that file.
// Usage: perf_load_driver FILE   (exit status 0 when the whole file reached the store)

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "capture_store.h"
#include "capture_window.h"
#include "perf_qt.h"
#include "port_names.h"
#include "program_application.h"
#include "serial_port.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: perf_load_driver FILE\n");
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
  const bool loaded = gps::ProgramStore().WritePos == gps::kStoreSize + 1 && messages == 0;
  return loaded ? 0 : 1;
}
