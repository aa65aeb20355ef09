#include "capture_save_dialog.h"

#include <QFileDialog>

namespace gps::ui {

QString ChooseCaptureSavePath(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("gps файл (*.gps)"));
  dialog.setDefaultSuffix(QStringLiteral("gps"));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

}  // namespace gps::ui
