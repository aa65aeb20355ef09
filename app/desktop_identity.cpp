#include "desktop_identity.h"

#include <QApplication>
#include <QIcon>

namespace gps {

void ApplyDesktopIdentity(QApplication& app) {
  app.setWindowIcon(QIcon(QStringLiteral(":/icons/gps-capture.svg")));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.GpsCapture"));
}

}  // namespace gps
