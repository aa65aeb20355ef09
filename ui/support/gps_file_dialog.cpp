// SPDX-License-Identifier: BSD-2-Clause
#include "ui/support/gps_file_dialog.h"

#include <QFileDialog>

namespace gps::ui {
namespace {

QString ChooseGpsPath(QWidget* parent, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("gps файл (*.gps)"));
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
