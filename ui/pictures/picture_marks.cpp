// SPDX-License-Identifier: BSD-2-Clause
#include "ui/pictures/picture_marks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextLayout>
#include <cmath>
#include <numbers>

namespace gps::ui {

namespace {

QPolygonF Regular(QPointF centre, double radius, int corners, double startDegrees) {
  QPolygonF p;
  for (int i = 0; i < corners; ++i) {
    const double a = (startDegrees + 360.0 * i / corners) * std::numbers::pi / 180.0;
    p << centre + QPointF(radius * std::cos(a), radius * std::sin(a));
  }
  return p;
}

}  // namespace

MarkShape ShapeOfSystem(GnssSystem system) {
  switch (system) {
    case GnssSystem::Gps:
      return MarkShape::Circle;
    case GnssSystem::Sbas:
      return MarkShape::Hexagon;
    case GnssSystem::Glonass:
      return MarkShape::Square;
    case GnssSystem::Galileo:
      return MarkShape::Diamond;
    case GnssSystem::Beidou:
      return MarkShape::TriangleUp;
    case GnssSystem::Qzss:
      return MarkShape::TriangleDown;
    case GnssSystem::Navic:
      return MarkShape::Pentagon;
    case GnssSystem::Unknown:
      break;
  }
  return MarkShape::Cross;
}

MarkShape ShapeOfQuality(int slot) {
  switch (slot) {
    case 1:
      return MarkShape::Circle;
    case 2:
      return MarkShape::Square;
    case 3:
      return MarkShape::Hexagon;
    case 4:
      return MarkShape::Diamond;
    case 5:
      return MarkShape::TriangleUp;
    case 6:
      return MarkShape::TriangleDown;
    case 7:
      return MarkShape::Pentagon;
    default:
      return MarkShape::Cross;
  }
}

void DrawMark(QPainter& painter, MarkShape shape, QPointF c, double size, const QColor& color,
              bool filled) {
  const double r = size / 2;
  painter.setPen(QPen(color, filled ? 1.0 : 1.5));
  painter.setBrush(filled ? QBrush(color) : Qt::NoBrush);
  switch (shape) {
    case MarkShape::Circle:
      painter.drawEllipse(c, r, r);
      break;
    case MarkShape::Square:
      painter.drawRect(QRectF(c.x() - r * 0.85, c.y() - r * 0.85, r * 1.7, r * 1.7));
      break;
    case MarkShape::Diamond:
      painter.drawPolygon(Regular(c, r * 1.1, 4, -90));
      break;
    case MarkShape::TriangleUp:
      painter.drawPolygon(Regular(c + QPointF(0, r * 0.2), r * 1.15, 3, -90));
      break;
    case MarkShape::TriangleDown:
      painter.drawPolygon(Regular(c - QPointF(0, r * 0.2), r * 1.15, 3, 90));
      break;
    case MarkShape::Hexagon:
      painter.drawPolygon(Regular(c, r, 6, 0));
      break;
    case MarkShape::Pentagon:
      painter.drawPolygon(Regular(c, r * 1.05, 5, -90));
      break;
    case MarkShape::Cross: {
      painter.setPen(QPen(color, std::max(1.5, size / 5)));
      const double d = r * 0.8;
      painter.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
      painter.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
      break;
    }
  }
}

QString SystemName(GnssSystem system) {
  switch (system) {
    case GnssSystem::Gps:
      return QStringLiteral("GPS");
    case GnssSystem::Sbas:
      return QStringLiteral("SBAS");
    case GnssSystem::Glonass:
      return QStringLiteral("ГЛОНАСС");
    case GnssSystem::Galileo:
      return QStringLiteral("Galileo");
    case GnssSystem::Beidou:
      return QStringLiteral("BeiDou");
    case GnssSystem::Qzss:
      return QStringLiteral("QZSS");
    case GnssSystem::Navic:
      return QStringLiteral("NavIC");
    case GnssSystem::Unknown:
      break;
  }
  return QStringLiteral("другие");
}

QString QualityName(int slot) {
  switch (slot) {
    case 0:
      return QStringLiteral("нет решения");
    case 1:
      return QStringLiteral("автономное");
    case 2:
      return QStringLiteral("дифференциальное");
    case 3:
      return QStringLiteral("PPS");
    case 4:
      return QStringLiteral("RTK фиксированное");
    case 5:
      return QStringLiteral("RTK плавающее");
    case 6:
      return QStringLiteral("счисление пути");
    case 7:
      return QStringLiteral("ручной ввод");
    case 8:
      return QStringLiteral("имитация");
    default:
      return QStringLiteral("качество не указано");
  }
}

QString Number(double value, int decimals) {
  if (std::abs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;  // no "−0"
  QString text = QString::number(value, 'f', decimals);
  text.replace(QLatin1Char('.'), QLatin1Char(','));
  text.replace(QLatin1Char('-'), QChar(0x2212));
  return text;
}

QRectF DrawTextAt(QPainter& painter, QPointF anchor, Qt::Alignment alignment, const QString& text) {
  const QFontMetricsF fm(painter.font(), painter.device());
  // One layout both measures and draws the text; measuring and then drawing it would shape it
  // twice, and the pictures are mostly labels.
  QTextLayout layout(text, painter.font(), painter.device());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.setCacheEnabled(
      true);  // else ending the layout drops the glyphs, and drawing shapes again
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) line.setLineWidth(1e6);
  layout.endLayout();
  const QSizeF size(line.isValid() ? line.horizontalAdvance() : 0, fm.height());
  QPointF topLeft = anchor;
  if (alignment & Qt::AlignRight) topLeft.rx() -= size.width();
  if (alignment & Qt::AlignHCenter) topLeft.rx() -= size.width() / 2;
  if (alignment & Qt::AlignBottom) topLeft.ry() -= size.height();
  if (alignment & Qt::AlignVCenter) topLeft.ry() -= size.height() / 2;
  const QRectF box(topLeft, size);
  if (line.isValid())
    layout.draw(&painter, QPointF(box.left(), box.top() + fm.ascent() - line.ascent()));
  return box;
}

}  // namespace gps::ui
