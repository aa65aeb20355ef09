// SPDX-License-Identifier: BSD-2-Clause
#include "app/program_options.h"

#include <QFile>
#include <QMetaObject>
#include <string>

#include "sources/port_names.h"
#include "sources/serial_port.h"
#include "ui/window/capture_window.h"

namespace gps::app {

void UsePortOptions(const Options& options, SerialPort& port) {
  if (options.com1Path.isEmpty()) {
    port.SetPathMap(&SystemPortPath);
  } else {
    const std::string com1 = options.com1Bytes.empty()
                                 ? options.com1Path.toLocal8Bit().toStdString()
                                 : options.com1Bytes;
    port.SetPathMap([com1](int n) { return n == kReceiverComNumber ? com1 : SystemPortPath(n); });
  }
  port.SetSpeed(options.baud);
}

void UseWindowOptions(const Options& options, gps::ui::CaptureWindow& form) {
  if (!options.talker.isEmpty()) form.SetSelectionKey(options.SelectionKey());
  if (options.continuous) form.SetContinuous(true);
  form.SetReplayBaud(options.baud);
  if (!options.recordPath.isEmpty()) form.StartRecording(options.recordPath);
  if (!options.openFile.empty()) {
    // Loaded once the message loop runs, the window shown: a load that fails says so in a
    // message box over it.
    const QString path = QFile::decodeName(QByteArray::fromStdString(options.openFile));
    QMetaObject::invokeMethod(
        &form, [&form, path] { form.LoadRecording(path); }, Qt::QueuedConnection);
  }
}

}  // namespace gps::app
