// SPDX-License-Identifier: BSD-2-Clause
// Renders the window after a recording was loaded, selected and one sentence decoded.
// Usage: ui_screenshot <recording.gps> <output.png> [row]

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>
#include <memory>

#include "core/capture_store.h"
#include "find_control.h"
#include "sources/serial_port.h"
#include "ui/support/form_style.h"
#include "ui/window/capture_window.h"

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <recording.gps> <output.png> [row]\n", argv[0]);
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("gps-capture"));
  gps::ui::UseFormStyle();  // as the program draws its window
  auto store = std::make_unique<gps::CaptureStore>();
  gps::SerialPort port;  // maps no COM name
  gps::ui::CaptureWindow form(*store, port);
  const QString recording = QString::fromLocal8Bit(argv[1]);
  form.SetFileChooser([&] { return recording; });
  form.SetMessageReporter([](const gps::ui::MessageBoxRequest& request) {
    std::fprintf(stderr, "%s\n", qPrintable(request.text));
  });
  form.show();
  QApplication::processEvents();
  gps::test::Find<QPushButton>(form, "Button3")->click();
  gps::test::Find<QPushButton>(form, "Vybor1")->click();
  gps::test::Find<QListWidget>(form, "ListBox1")
      ->setCurrentRow(argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 0);
  QApplication::processEvents();
  return form.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
