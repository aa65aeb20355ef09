// Program start: the application object, the capture store and the receiver's port, the main
// window and its message loop.

#include <QApplication>

#include "capture_store.h"
#include "gps1.h"
#include "no_saved_state.h"
#include "port_names.h"
#include "qt_translations.h"
#include "serial_port.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("gps-capture"));
  gps::ui::KeepNothingOnDisk();
  // Qt's dialogs speak Russian when its translations are installed, English otherwise.
  gps::ui::InstallRussianQtTexts();
  gps::SerialPort port(&gps::SystemPortPath);  // COMn is the machine's /dev/ttyS{n-1}
  TForm1 form(gps::ProgramStore(), port);      // ends its reader before the port goes
  form.show();
  return QApplication::exec();
}
