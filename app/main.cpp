// Program start: the application object, the main window and its message loop.

#include <QApplication>

#include "capture_store.h"
#include "gps1.h"
#include "no_saved_state.h"
#include "port_names.h"
#include "qt_translations.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("gps-capture"));
  gps::ui::KeepNothingOnDisk();
  // Qt's dialogs speak Russian when its translations are installed, English otherwise.
  gps::ui::InstallRussianQtTexts();
  gps::UseSystemPortNames();  // COMn is the machine's /dev/ttyS{n-1}
  TForm1 form(gps::ProgramStore());
  form.show();
  return QApplication::exec();
}
