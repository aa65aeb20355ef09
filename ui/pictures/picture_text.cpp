#include "picture_text.h"

#include <QFontMetricsF>
#include <QPainter>

#include "picture_style.h"

namespace gps::ui {

double WrappedHeight(const QFontMetricsF& metrics, const QString& text, double width) {
  // Most captions fit on one line, and measuring one line costs far less than wrapping.
  if (metrics.horizontalAdvance(text) <= width) return metrics.height();
  return metrics
      .boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e6),
                    Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text)
      .height();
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
