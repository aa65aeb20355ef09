// SPDX-License-Identifier: BSD-2-Clause
#include "app/desktop_identity.h"

#include <QApplication>

#include "app/window_icon.h"

namespace gps {

void ApplyDesktopIdentity(QApplication& app) {
  app.setWindowIcon(WindowIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.gps_capture"));
}

}  // namespace gps
