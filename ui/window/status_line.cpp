// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/status_line.h"

#include <QAccessible>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "ui/window/status_bar_items.h"

namespace gps::ui {

void StatusLine::Show(const QString& words) {
  QStatusBar* bar = window_.statusBar();
  if (label_ == nullptr) {
    label_ = new QLabel(&window_);
    label_->setObjectName(objectName_);
    label_->setAccessibleName(accessibleName_);
    label_->setWordWrap(true);
    // Selectable, so that a command it suggests can be copied; reached with Tab.
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label_->hide();
    bar->addWidget(label_, 1);
    bar->setSizeGripEnabled(false);
  }
  label_->setText(words);
  label_->setAccessibleDescription(words);
  if (label_->isHidden() || bar->isHidden()) grownBy_ += ShowStatusItem(window_, *label_);
  QAccessibleEvent alert(label_, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
}

void StatusLine::Clear() {
  if (label_ == nullptr || label_->isHidden()) return;
  label_->clear();
  HideStatusItem(window_, *label_);
  if (grownBy_ > 0) window_.resize(window_.width(), window_.height() - grownBy_);
  grownBy_ = 0;
}

QString StatusLine::Text() const {
  return label_ != nullptr && !label_->isHidden() ? label_->text() : QString();
}

}  // namespace gps::ui
