// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/checksum_words.h"

#include <QApplication>
#include <QStyle>

namespace gps::ui {

QString ChecksumWord(nmea::ChecksumState state) {
  switch (state) {
    case nmea::ChecksumState::Good:
      return QStringLiteral("верна");
    case nmea::ChecksumState::Bad:
      return QStringLiteral("неверна");
    case nmea::ChecksumState::Missing:
      break;
  }
  return QStringLiteral("нет");
}

QIcon FaultIcon() {
  static const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
  return icon;
}

}  // namespace gps::ui
