#include "desktop_identity.h"

#include <QApplication>

#include "window_icon.h"

namespace gps {

void ApplyDesktopIdentity(QApplication& app) {
  app.setWindowIcon(WindowIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.GpsCapture"));
}

}  // namespace gps
