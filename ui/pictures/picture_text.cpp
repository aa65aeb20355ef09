// SPDX-License-Identifier: BSD-2-Clause
#include "ui/pictures/picture_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <array>

#include "ui/pictures/picture_style.h"

namespace gps::ui {

double WrappedHeight(const QFont& font, const QString& text, double width) {
  // A picture measures its caption and legend to lay itself out, for its size hint and again
  // for each paint; the last few answers are kept, as measuring is most of laying out.
  struct Measured {
    QFont font;
    QString text;
    double width = 0;
    double height = 0;
  };
  thread_local std::array<Measured, 8> kept;
  thread_local std::size_t next = 0;
  for (const Measured& m : kept) {
    if (m.width == width && m.text == text && m.font == font) return m.height;
  }
  // Most captions fit on one line, and measuring one line costs far less than wrapping.
  const QFontMetricsF metrics(font);
  double height = metrics.height();
  if (metrics.horizontalAdvance(text) > width) {
    height = metrics
                 .boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e6),
                               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text)
                 .height();
  }
  kept[next] = {font, text, width, height};
  next = (next + 1) % kept.size();
  return height;
}

void PaintCalmText(QPainter& painter, const QRectF& area, const PictureStyle& style,
                   const QString& text) {
  painter.setFont(style.font);
  painter.setPen(style.text);
  const double pad = QFontMetricsF(style.font).height();
  painter.drawText(area.adjusted(pad, pad, -pad, -pad),
                   Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignVCenter, text);
}

}  // namespace gps::ui
