#include "program_application.h"

#include <QApplication>

#include "desktop_identity.h"
#include "form_style.h"
#include "no_saved_state.h"
#include "qt_translations.h"

namespace gps::app {

void SetUpProgramApplication(QApplication& app) {
  QApplication::setApplicationName(QStringLiteral("gps-capture"));
  gps::ui::KeepNothingOnDisk();
  // Qt's dialogs speak Russian when its translations are installed, English otherwise.
  gps::ui::InstallRussianQtTexts();
  gps::ui::UseFormStyle();
  gps::ApplyDesktopIdentity(app);
}

}  // namespace gps::app
