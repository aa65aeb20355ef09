// SPDX-License-Identifier: BSD-2-Clause
// The program as its main builds it with --gpsd, which then gives the device command and
// "Запуск" at once, says "ready" on standard output once it is in the state asked for, and
// closes its window when a line "close" comes on standard input; SIGTERM ends it as it ends
// the program. perf_gpsd_exit times its end from outside. No serial port is mapped.
// Usage: perf_exit_driver HOST:PORT connecting|capturing
//   connecting: ready while the connect is under way;
//   capturing:  ready once bytes gpsd relayed are in the store.

#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/program_application.h"
#include "app/quit_signals.h"
#include "core/capture_store.h"
#include "perf_qt.h"
#include "sources/gpsd_address.h"
#include "sources/gpsd_source.h"
#include "sources/serial_port.h"
#include "stored_now.h"
#include "ui/window/capture_window.h"

int main(int argc, char* argv[]) {
  const std::optional<gps::GpsdAddress> address =
      argc == 3 ? gps::ParseGpsdAddress(argv[1]) : std::nullopt;
  const bool capturing = argc == 3 && std::strcmp(argv[2], "capturing") == 0;
  if (!address || (!capturing && std::strcmp(argv[2], "connecting") != 0)) {
    std::fprintf(stderr, "usage: perf_exit_driver HOST:PORT connecting|capturing\n");
    return 2;
  }
  gps::bench::PreferOffscreen();
  QApplication app(argc, argv);
  gps::app::SetUpProgramApplication(app);
  gps::SerialPort port;  // maps no name to a device
  gps::GpsdSource gpsd(*address);
  gps::ui::CaptureWindow form(gps::ProgramStore(), port, &gpsd);
  gps::app::QuitOnSignals(form);
  form.show();
  if (!gps::bench::WaitExposed(form)) return 3;

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &form, [&form, &input] {
    char line[64] = {};
    const ssize_t got = ::read(STDIN_FILENO, line, sizeof line - 1);
    if (got <= 0) input.setEnabled(false);
    if (got > 0 && std::strncmp(line, "close", 5) == 0) form.close();
  });
  form.OpenDevice();
  form.StartCapture();
  // The state is checked between events, as a user would see it.
  QTimer ready;
  QObject::connect(&ready, &QTimer::timeout, &form, [&] {
    const bool there = capturing ? gps::test::StoredNow(form.Reader(), gps::ProgramStore()) > 0
                                 : gpsd.Connecting();
    if (!there) return;
    ready.stop();
    std::printf("ready\n");
    std::fflush(stdout);
  });
  ready.start(1);
  return QApplication::exec();
}
