// SPDX-License-Identifier: BSD-2-Clause
#include "ui/widgets/label_fit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <cmath>

namespace gps::ui {

namespace {

constexpr qreal kSpacingStep = 0.05;
constexpr qreal kTightestSpacing = -0.5;  // still reads as ordinary text at 11 pixels

int TextWidth(const QFont& font, const QString& text) {
  return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

}  // namespace

LabelFit::LabelFit(QLabel* label, const QWidget* neighbour)
    : QObject(label), label_(label), neighbour_(neighbour) {
  label_->installEventFilter(this);
  Fit();
}

int LabelFit::RoomWidth() const {
  return neighbour_->x() - label_->x();
}

bool LabelFit::eventFilter(QObject* watched, QEvent* event) {
  // The window sizes the label to its text on every change, so a new width means a new text.
  if (watched == label_ && event->type() == QEvent::Resize && !fitting_) Fit();
  return QObject::eventFilter(watched, event);
}

void LabelFit::Fit() {
  fitting_ = true;
  QFont font = label_->font();
  const QString text = label_->text();
  const int room = RoomWidth();
  qreal spacing = 0;
  font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  while (TextWidth(font, text) > room && spacing - kSpacingStep >= kTightestSpacing - 1e-9) {
    spacing -= kSpacingStep;
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  }
  if (font != label_->font()) {
    label_->setFont(font);
    const QSize size(label_->sizeHint().width(), label_->height());
    if (label_->minimumSize() == label_->maximumSize()) {
      label_->setFixedSize(size);
    } else {
      label_->resize(size);
    }
  }
  fitting_ = false;
}

}  // namespace gps::ui
