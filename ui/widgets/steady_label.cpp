// SPDX-License-Identifier: BSD-2-Clause
#include "ui/widgets/steady_label.h"

#include <QLabel>
#include <QResizeEvent>

namespace gps::ui {

SteadyLabel::SteadyLabel(QWidget* parent) : QWidget(parent), label_(new QLabel(this)) {
  label_->setWordWrap(true);
  setSizePolicy(label_->sizePolicy());
  setFocusProxy(label_);
}

void SteadyLabel::SetText(const QString& text) {
  if (label_->text() == text) return;
  const int height = heightWidth_ == width() ? height_ : label_->heightForWidth(width());
  const QSize least = label_->minimumSizeHint();
  label_->setText(text);
  height_ = label_->heightForWidth(width());
  heightWidth_ = width();
  if (height_ != height || label_->minimumSizeHint() != least) updateGeometry();
}

QString SteadyLabel::Text() const {
  return label_->text();
}

QSize SteadyLabel::sizeHint() const {
  return label_->sizeHint();
}

QSize SteadyLabel::minimumSizeHint() const {
  return label_->minimumSizeHint();
}

bool SteadyLabel::hasHeightForWidth() const {
  return label_->hasHeightForWidth();
}

int SteadyLabel::heightForWidth(int width) const {
  return label_->heightForWidth(width);
}

void SteadyLabel::resizeEvent(QResizeEvent* event) {
  label_->setGeometry(QRect(QPoint(), event->size()));
  QWidget::resizeEvent(event);
}

}  // namespace gps::ui
