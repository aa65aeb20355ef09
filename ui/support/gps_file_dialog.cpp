// SPDX-License-Identifier: BSD-2-Clause
#include "ui/support/gps_file_dialog.h"

#include <QFileDialog>
#include <QStringList>

namespace gps::ui {
namespace {

QStringList OpenFilters() {
  return {QStringLiteral("gps файл (*.gps)"),
          QStringLiteral("Записи NMEA (*.gps *.nmea *.log *.txt)"),
          QStringLiteral("Все файлы (*)")};
}

QString ChooseGpsPath(QWidget* parent, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The first filter is the one shown; opening, recordings of other programs may be chosen too.
  dialog.setNameFilters(mode == QFileDialog::AcceptOpen ? OpenFilters()
                                                        : QStringList{OpenFilters().first()});
  dialog.setDefaultSuffix(QStringLiteral("gps"));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

}  // namespace

QString ChooseGpsFile(QWidget* parent) {
  return ChooseGpsPath(parent, QFileDialog::AcceptOpen);
}

QString ChooseCaptureSavePath(QWidget* parent) {
  return ChooseGpsPath(parent, QFileDialog::AcceptSave);
}

}  // namespace gps::ui
