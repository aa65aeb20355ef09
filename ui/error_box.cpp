#include "error_box.h"

#include <QApplication>
#include <QCollator>
#include <QLocale>

namespace gps::ui {

QString WithFullStop(const QString& message) {
  if (message.isEmpty()) return message;
  // A fixed collation, so the outcome does not depend on the user's locale.
  static const QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
  const QString last = message.right(message.back().isLowSurrogate() ? 2 : 1);
  if (collator.compare(last, QStringLiteral(".")) > 0) return message + QLatin1Char('.');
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
