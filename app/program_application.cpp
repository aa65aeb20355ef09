// SPDX-License-Identifier: BSD-2-Clause
#include "app/program_application.h"

#include <QApplication>

#include "app/desktop_identity.h"
#include "ui/support/form_style.h"
#include "ui/support/no_saved_state.h"
#include "ui/support/qt_translations.h"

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
