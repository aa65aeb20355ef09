// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The application's standard message box for errors raised inside a command.

#include <QMessageBox>
#include <QString>

class QWidget;

namespace gps::ui {

struct MessageBoxRequest {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  QString text;
};

// The message with a full stop added when its last character's code is above "." (so
// "found" and "?" gain one, while ")", "!" and "." itself do not).
QString WithFullStop(const QString& message);

// A critical box under the application's name holding the message with its full stop.
MessageBoxRequest ErrorBoxRequest(const QString& message);

// An information box under the application's name.
MessageBoxRequest InformationBoxRequest(const QString& text);

// Shows the box modally with one OK button.
void ShowMessageBox(QWidget* parent, const MessageBoxRequest& request);

}  // namespace gps::ui
