// Program start: the application object, the main window and its message loop.

#include <QApplication>

#include "capture_store.h"
#include "desktop_identity.h"
#include "gps1.h"
#include "port_names.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("gps-capture"));
  gps::ApplyDesktopIdentity(app);
  gps::UseSystemPortNames();  // COMn is the machine's /dev/ttyS{n-1}
  TForm1 form(gps::ProgramStore());
  form.show();
  return QApplication::exec();
}
