// SPDX-License-Identifier: BSD-2-Clause
#include "ui/support/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace gps::ui {

QString QtTranslationsDir() {
  return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool InstallRussianQtTexts(const QString& dir) {
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  QLocale::setDefault(russian);
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"), dir) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}

}  // namespace gps::ui
