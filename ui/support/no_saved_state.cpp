// SPDX-License-Identifier: BSD-2-Clause
#include "ui/support/no_saved_state.h"

#include <QCoreApplication>
#include <QSettings>

namespace gps::ui {

void KeepNothingOnDisk() {
#if defined(Q_OS_UNIX)
  // A device file: "/dev/null/QtProject.conf" can neither be read nor created, by anyone.
  // (On Windows Qt keeps these settings in the registry, which this does not reach.)
  const QString nowhere = QStringLiteral("/dev/null");
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, nowhere);
  }
#endif
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

}  // namespace gps::ui
