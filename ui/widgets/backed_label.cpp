// SPDX-License-Identifier: BSD-2-Clause
#include "ui/widgets/backed_label.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTextDocument>

namespace gps::ui {

void BackedLabel::showEvent(QShowEvent* event) {
  QLabel::showEvent(event);
  // Once the window is laid out around the label.
  QMetaObject::invokeMethod(this, &BackedLabel::TakeBackground, Qt::QueuedConnection);
}

void BackedLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (!taking_ && isVisible() &&
      (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) {
    TakeBackground();
  }
}

void BackedLabel::paintEvent(QPaintEvent* event) {
  const QString shown = text();
  if (textFormat() == Qt::RichText || shown.contains(QLatin1Char('\n')) || wordWrap() ||
      !pixmap().isNull() || (textFormat() == Qt::AutoText && Qt::mightBeRichText(shown))) {
    QLabel::paintEvent(event);
    return;
  }
  looks_.Use(font());
  QPainter painter(this);
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
  const QRect inside = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  if (!looks_.DrawLine(painter, inside, QStyle::visualAlignment(layoutDirection(), alignment()),
                       shown)) {
    painter.end();
    QLabel::paintEvent(event);
  }
}

void BackedLabel::TakeBackground() {
  if (!isVisible()) return;
  taking_ = true;
  setAutoFillBackground(false);
  setPalette(QPalette());  // the parent's again, for the window to be drawn as it is
  const QPoint at = mapTo(window(), QPoint(0, height() / 2));
  const QImage behind = window()->grab(QRect(at, QSize(1, 1))).toImage();
  if (!behind.isNull()) {
    QPalette own = palette();
    own.setColor(backgroundRole(), behind.pixelColor(0, 0));
    setPalette(own);
    setAutoFillBackground(true);
  }
  taking_ = false;
}

}  // namespace gps::ui
