// SPDX-License-Identifier: BSD-2-Clause
// The program's window on COM1 = argv[1], ended by signals as the program's start sets up:
// it runs the device command, says "ready" on standard output and waits in the event loop.

#include <QApplication>
#include <QPushButton>
#include <cstdio>
#include <memory>
#include <string>

#include "app/quit_signals.h"
#include "core/capture_store.h"
#include "sources/port_names.h"
#include "sources/serial_port.h"
#include "ui/window/capture_window.h"

int main(int argc, char* argv[]) {
  if (argc < 2) return 2;
  const std::string com1 = argv[1];
  QApplication app(argc, argv);
  gps::SerialPort port(
      [com1](int n) { return n == gps::kReceiverComNumber ? com1 : std::string(); });
  auto store = std::make_unique<gps::CaptureStore>();
  gps::ui::CaptureWindow form(*store, port);
  gps::app::QuitOnSignals(form);
  form.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
  std::puts(port.IsOpen() ? "ready" : "not open");
  std::fflush(stdout);
  return QApplication::exec();
}
