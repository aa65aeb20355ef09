// SPDX-License-Identifier: BSD-2-Clause
#include "ui/support/error_box.h"

#include <QApplication>

namespace gps::ui {

QString WithFullStop(const QString& message) {
  // Character codes decide: letters and digits get the stop; ")", "!" and "." do not.
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

MessageBoxRequest ErrorBoxRequest(const QString& message) {
  return {QMessageBox::Critical, QApplication::applicationName(), WithFullStop(message)};
}

MessageBoxRequest InformationBoxRequest(const QString& text) {
  return {QMessageBox::Information, QApplication::applicationName(), text};
}

void ShowMessageBox(QWidget* parent, const MessageBoxRequest& request) {
  QMessageBox box(request.icon, request.title, request.text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace gps::ui
