#include "program_options.h"

#include <QLineEdit>
#include <string>

#include "capture_window.h"
#include "port_names.h"
#include "port_speed.h"
#include "serial_port.h"

namespace gps::app {

void UsePortOptions(const Options& options, SerialPort& port) {
  if (options.com1Path.isEmpty()) {
    port.SetPathMap(&SystemPortPath);
  } else {
    port.SetPathMap([com1 = options.com1Path.toLocal8Bit().toStdString()](int n) {
      return n == kReceiverComNumber ? com1 : SystemPortPath(n);
    });
  }
  SetReceiverSpeed(options.baud);
}

void UseWindowOptions(const Options& options, gps::ui::CaptureWindow& form) {
  form.Edit1->setText(options.SelectionKey());
}

}  // namespace gps::app
