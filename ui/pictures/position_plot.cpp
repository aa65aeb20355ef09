// SPDX-License-Identifier: BSD-2-Clause
#include "ui/pictures/position_plot.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "ui/pictures/picture_frame.h"
#include "ui/pictures/picture_marks.h"
#include "ui/pictures/picture_text.h"

namespace gps::ui {

namespace {

constexpr double kMinPlotSide = 300;
constexpr double kMarkSize = 7;

QString Degrees(double value, const char* positive, const char* negative) {
  return Number(std::abs(value), 6) + QChar(0x00B0) + QLatin1Char(' ') +
         QString::fromUtf8(value < 0 ? negative : positive);
}

// Counts of fixes by quality slot.
std::array<int, 10> QualityCounts(const FixSeries& series) {
  std::array<int, 10> counts{};
  for (const FixSample& f : series.fixes) {
    counts[static_cast<std::size_t>(QualitySlot(f.quality))]++;
  }
  return counts;
}

QStringList TextLines(const PositionPicture& picture) {
  QStringList lines;
  const PositionSpread& s = *picture.spread;
  lines << QStringLiteral("Среднее положение: %1, %2")
               .arg(Degrees(s.mean.latitude, "с. ш.", "ю. ш."),
                    Degrees(s.mean.longitude, "в. д.", "з. д."));
  lines << QStringLiteral("CEP50 %1 м      CEP95 %2 м      2DRMS %3 м")
               .arg(Number(s.cep50, 2), Number(s.cep95, 2), Number(s.drms2, 2));
  lines << QStringLiteral("Фиксаций с положением: %1; без положения (не показаны): %2.")
               .arg(picture.series.fixes.size())
               .arg(picture.series.withoutPosition);
  lines << QString();  // the legend of qualities
  lines << QStringLiteral(
      "Проекция: местная плоская, метры на восток и на север от среднего "
      "положения.");
  return lines;
}

double TextHeight(const PositionPicture& picture, const PictureStyle& style, double width) {
  const QFontMetricsF fm(style.font);
  double h = 0;
  for (const QString& line : TextLines(picture)) {
    h += line.isEmpty() ? fm.height() * 1.3 : WrappedHeight(style.font, line, width);
  }
  return h;
}

}  // namespace

PositionPicture MakePositionPicture(FixSeries series) {
  PositionPicture p;
  p.spread = SpreadOf(PositionsOf(series.fixes));
  p.series = std::move(series);
  return p;
}

QString PositionCaption(const PositionPicture& picture) {
  if (!picture.spread) {
    return picture.series.withoutPosition > 0
               ? QStringLiteral("Нет фиксаций с положением: %1 без положения.")
                     .arg(picture.series.withoutPosition)
               : QStringLiteral("Нет данных о положении: в захвате нет фиксаций.");
  }
  QStringList lines = TextLines(picture);
  QStringList qualities;
  const auto counts = QualityCounts(picture.series);
  for (std::size_t q = 0; q < counts.size(); ++q) {
    if (counts[q] > 0) {
      qualities << QStringLiteral("%1 — %2").arg(QualityName(static_cast<int>(q))).arg(counts[q]);
    }
  }
  lines[3] = QStringLiteral("Качество решения: ") + qualities.join(QStringLiteral(", ")) +
             QLatin1Char('.');
  return lines.join(QLatin1Char(' '));
}

PositionPlotLayout LayOutPositionPlot(const QRectF& area, const PositionPicture& picture,
                                      const PictureStyle& style) {
  const QFontMetricsF fm(style.font);
  const QFontMetricsF small(style.smallFont);
  PictureFrame frame(area, style);
  PositionPlotLayout l;
  l.text = frame.TakeFromFoot(picture.spread ? TextHeight(picture, style, frame.Width()) : 0);
  // Room for the mark labels left of and below the plot, and the axis titles.
  const double left = small.horizontalAdvance(QStringLiteral("−0000")) + fm.height() + 8;
  const double below = small.height() + fm.height() + 8;
  const QRectF& rest = frame.Rest();
  const QRectF room(rest.left() + left, rest.top() + fm.height() * 0.5,
                    rest.width() - left - fm.height(), rest.height() - below);
  const double side = std::max(std::min(room.width(), room.height()), 10.0);
  l.plot = QRectF(room.left() + (room.width() - side) / 2, room.top(), side, side);
  l.centre = l.plot.center();

  // Every fix and every circle inside; at least half a metre, so one fix gets a scale too.
  double reach = 0.5;
  if (picture.spread) {
    reach =
        std::max({reach, picture.spread->farthest, picture.spread->cep95, picture.spread->drms2});
  }
  l.ticks = NiceTicks(-reach * 1.05, reach * 1.05, 7);
  const double span = std::max(l.ticks.high, -l.ticks.low) * 2;
  l.pixelsPerMetre = side / span;
  l.scaleBarMetres = NiceLengthBelow(span / 4);
  const double barY = l.plot.bottom() - fm.height() * 1.5;
  l.scaleBar = QLineF(l.plot.left() + 10, barY,
                      l.plot.left() + 10 + l.scaleBarMetres * l.pixelsPerMetre, barY);
  return l;
}

namespace {

// The rows drawn unwrapped: the precision figures and the qualities, each item with a sample.
double FiguresRowWidth(const PositionPicture& picture, const PictureStyle& style) {
  const QFontMetricsF fm(style.font);
  const PositionSpread& s = *picture.spread;
  double width = 0;
  for (double metres : {s.cep50, s.cep95, s.drms2}) {
    width += 30 + fm.horizontalAdvance(QStringLiteral("CEP95 %1 м").arg(Number(metres, 2))) +
             fm.height();
  }
  return width;
}

double QualityRowWidth(const PositionPicture& picture, const PictureStyle& style) {
  const QFontMetricsF fm(style.font);
  const auto counts = QualityCounts(picture.series);
  double width = 0;
  for (std::size_t q = 0; q < counts.size(); ++q) {
    if (counts[q] == 0) continue;
    width += kMarkSize * 2 + 4 +
             fm.horizontalAdvance(
                 QStringLiteral("%1: %2").arg(QualityName(static_cast<int>(q))).arg(counts[q])) +
             fm.height();
  }
  return width;
}

}  // namespace

QSizeF PositionPlotMinimumSize(const PositionPicture& picture, const PictureStyle& style) {
  const QFontMetricsF fm(style.font);
  const QFontMetricsF small(style.smallFont);
  double width = std::max(
      kMinPlotSide + small.horizontalAdvance(QStringLiteral("−0000")) + fm.height() * 3 + 8, 420.0);
  if (!picture.spread) return QSizeF(width, 200);
  width = std::max({width, FiguresRowWidth(picture, style) + fm.height(),
                    QualityRowWidth(picture, style) + fm.height()});
  const double textHeight = TextHeight(picture, style, width - fm.height());
  return QSizeF(width, kMinPlotSide + textHeight + small.height() + fm.height() * 4 + 16);
}

namespace {

void PaintAxes(QPainter& p, const PositionPlotLayout& l, const PictureStyle& style) {
  const QFontMetricsF fm(style.font);
  p.setFont(style.smallFont);
  for (double mark : l.ticks.marks) {
    const double offset = mark * l.pixelsPerMetre;
    const double x = l.centre.x() + offset;
    const double y = l.centre.y() - offset;
    const bool inside = std::abs(offset) <= l.plot.width() / 2 + 0.5;
    if (!inside) continue;
    p.setPen(QPen(mark == 0 ? style.text : style.faint, 1));
    p.drawLine(QPointF(x, l.plot.top()), QPointF(x, l.plot.bottom()));
    p.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
    p.setPen(style.text);
    const QString text = Number(mark, l.ticks.step < 1 ? (l.ticks.step < 0.1 ? 2 : 1) : 0);
    DrawTextAt(p, QPointF(x, l.plot.bottom() + 3), Qt::AlignHCenter | Qt::AlignTop, text);
    DrawTextAt(p, QPointF(l.plot.left() - 4, y), Qt::AlignRight | Qt::AlignVCenter, text);
  }
  p.setPen(QPen(style.text, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(l.plot);
  p.setFont(style.font);
  DrawTextAt(p, QPointF(l.plot.center().x(), l.plot.bottom() + fm.height() + 4),
             Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Восток, м"));
  p.save();
  p.translate(
      l.plot.left() - QFontMetricsF(style.smallFont).horizontalAdvance(QStringLiteral("−0000")) - 8,
      l.plot.center().y());
  p.rotate(-90);
  DrawTextAt(p, QPointF(0, 0), Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Север, м"));
  p.restore();
}

void PaintCircles(QPainter& p, const PositionPlotLayout& l, const PositionSpread& s,
                  const PictureStyle& style) {
  p.setBrush(Qt::NoBrush);
  // One pixel wide: the raster engine strokes such lines, dashes included, on its fast path,
  // where a wider pen costs several times the marks of a full store.
  const std::array<std::pair<double, QPen>, 3> circles = {{
      {s.cep50, QPen(style.cep50, 1, Qt::SolidLine)},
      {s.cep95, QPen(style.cep95, 1, Qt::DashLine)},
      {s.drms2, QPen(style.drms2, 1, Qt::DotLine)},
  }};
  for (const auto& [metres, pen] : circles) {
    p.setPen(pen);
    const double r = metres * l.pixelsPerMetre;
    p.drawEllipse(l.centre, r, r);
  }
  // The mean itself.
  p.setPen(QPen(style.text, 1.5));
  p.drawLine(l.centre + QPointF(-6, 0), l.centre + QPointF(6, 0));
  p.drawLine(l.centre + QPointF(0, -6), l.centre + QPointF(0, 6));
}

// A fix's mark at a half-pixel place; fixes that land on the same spot with the same quality
// are drawn once, since a receiver standing still repeats its positions many times over.
struct Spot {
  int quality;
  int32_t x2;  // half pixels east of the mean
  int32_t y2;  // half pixels north of the mean
  auto operator<=>(const Spot&) const = default;
};

// The mark of each quality drawn once into a small image: on a raster device (the widget, a
// PNG) stamping it costs a fraction of drawing an antialiased shape per fix.
class MarkStamps {
 public:
  MarkStamps(const PictureStyle& style, double scale) : style_(style), scale_(scale) {}
  const QImage& Of(int quality) {
    QImage& stamp = stamps_[static_cast<std::size_t>(quality)];
    if (stamp.isNull()) {
      const int side = static_cast<int>(std::ceil((kMarkSize + 4) * scale_));
      stamp = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
      stamp.setDevicePixelRatio(scale_);
      stamp.fill(Qt::transparent);
      QPainter painter(&stamp);
      painter.setRenderHint(QPainter::Antialiasing);
      const double middle = side / scale_ / 2;
      DrawMark(painter, ShapeOfQuality(quality), QPointF(middle, middle), kMarkSize,
               style_.qualities[static_cast<std::size_t>(quality)], true);
    }
    return stamp;
  }

 private:
  const PictureStyle& style_;
  double scale_;
  std::array<QImage, 10> stamps_;
};

void PaintFixes(QPainter& p, const PositionPlotLayout& l, const PositionPicture& picture,
                const PictureStyle& style) {
  std::vector<Spot> spots;
  spots.reserve(picture.spread->offsets.size());
  for (std::size_t i = 0; i < picture.spread->offsets.size(); ++i) {
    const LocalOffset& o = picture.spread->offsets[i];
    spots.push_back({QualitySlot(picture.series.fixes[i].quality),
                     static_cast<int32_t>(std::lround(o.east * l.pixelsPerMetre * 2)),
                     static_cast<int32_t>(std::lround(o.north * l.pixelsPerMetre * 2))});
  }
  std::sort(spots.begin(), spots.end());
  spots.erase(std::unique(spots.begin(), spots.end()), spots.end());

  p.save();
  p.setClipRect(l.plot);
  const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
  const double scale = std::max(1.0, p.worldTransform().m11() * p.device()->devicePixelRatioF());
  MarkStamps stamps(style, scale);
  for (const Spot& spot : spots) {
    const QPointF at(l.centre.x() + spot.x2 / 2.0, l.centre.y() - spot.y2 / 2.0);
    if (raster) {
      const QImage& stamp = stamps.Of(spot.quality);
      const double half = stamp.width() / scale / 2;
      p.drawImage(at - QPointF(half, half), stamp);
    } else {
      DrawMark(p, ShapeOfQuality(spot.quality), at, kMarkSize,
               style.qualities[static_cast<std::size_t>(spot.quality)], true);
    }
  }
  p.restore();
}

void PaintScaleAndNorth(QPainter& p, const PositionPlotLayout& l, const PictureStyle& style) {
  const QFontMetricsF fm(style.font);
  p.setPen(QPen(style.text, 2));
  p.drawLine(l.scaleBar);
  p.drawLine(l.scaleBar.p1() + QPointF(0, -4), l.scaleBar.p1() + QPointF(0, 4));
  p.drawLine(l.scaleBar.p2() + QPointF(0, -4), l.scaleBar.p2() + QPointF(0, 4));
  p.setFont(style.font);
  DrawTextAt(p, l.scaleBar.center() + QPointF(0, -4), Qt::AlignHCenter | Qt::AlignBottom,
             Number(l.scaleBarMetres, l.scaleBarMetres < 1 ? (l.scaleBarMetres < 0.1 ? 2 : 1) : 0) +
                 QStringLiteral(" м"));

  const QPointF tip(l.plot.right() - fm.height(), l.plot.top() + fm.height() * 1.6);
  const double length = fm.height() * 1.6;
  QPainterPath arrow;
  arrow.moveTo(tip);
  arrow.lineTo(tip + QPointF(-fm.height() * 0.4, length));
  arrow.lineTo(tip + QPointF(0, length * 0.75));
  arrow.lineTo(tip + QPointF(fm.height() * 0.4, length));
  arrow.closeSubpath();
  p.setPen(QPen(style.text, 1));
  p.setBrush(style.text);
  p.drawPath(arrow);
  DrawTextAt(p, tip + QPointF(0, -2), Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("С"));
}

void PaintTextBlock(QPainter& p, const PositionPlotLayout& l, const PositionPicture& picture,
                    const PictureStyle& style) {
  const QFontMetricsF fm(style.font);
  p.setFont(style.font);
  double y = l.text.top();
  const QStringList lines = TextLines(picture);
  for (int i = 0; i < lines.size(); ++i) {
    p.setPen(style.text);
    if (i == 1) {  // the precision figures, each with a sample of its circle
      const PositionSpread& s = *picture.spread;
      const std::array<std::tuple<QString, QPen>, 3> items = {{
          {QStringLiteral("CEP50 %1 м").arg(Number(s.cep50, 2)),
           QPen(style.cep50, 1, Qt::SolidLine)},
          {QStringLiteral("CEP95 %1 м").arg(Number(s.cep95, 2)),
           QPen(style.cep95, 1, Qt::DashLine)},
          {QStringLiteral("2DRMS %1 м").arg(Number(s.drms2, 2)), QPen(style.drms2, 1, Qt::DotLine)},
      }};
      double x = l.text.left();
      for (const auto& [text, pen] : items) {
        p.setPen(pen);
        p.drawLine(QPointF(x, y + fm.height() / 2), QPointF(x + 24, y + fm.height() / 2));
        p.setPen(style.text);
        x = DrawTextAt(p, QPointF(x + 30, y), Qt::AlignLeft | Qt::AlignTop, text).right() +
            fm.height();
      }
      y += fm.height();
      continue;
    }
    if (lines[i].isEmpty()) {  // the qualities present, each with its mark and count
      const auto counts = QualityCounts(picture.series);
      double x = l.text.left();
      const double rowY = y + fm.height() * 0.65;
      for (std::size_t q = 0; q < counts.size(); ++q) {
        if (counts[q] == 0) continue;
        const QString text =
            QStringLiteral("%1: %2").arg(QualityName(static_cast<int>(q))).arg(counts[q]);
        DrawMark(p, ShapeOfQuality(static_cast<int>(q)), QPointF(x + kMarkSize, rowY),
                 kMarkSize + 2, style.qualities[q], true);
        p.setPen(style.text);
        x = DrawTextAt(p, QPointF(x + kMarkSize * 2 + 4, rowY), Qt::AlignLeft | Qt::AlignVCenter,
                       text)
                .right() +
            fm.height();
      }
      y += fm.height() * 1.3;
      continue;
    }
    const double h = WrappedHeight(style.font, lines[i], l.text.width());
    if (h <= fm.height()) {
      DrawTextAt(p, QPointF(l.text.left(), y), Qt::AlignLeft | Qt::AlignTop, lines[i]);
    } else {
      p.drawText(QRectF(l.text.left(), y, l.text.width(), h),
                 Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, lines[i]);
    }
    y += h;
  }
}

}  // namespace

void PaintPositionPlot(QPainter& p, const QRectF& area, const PositionPicture& picture,
                       const PictureStyle& style) {
  p.save();
  p.fillRect(area, style.background);
  if (!picture.spread) {
    PaintCalmText(p, area, style, PositionCaption(picture));
    p.restore();
    return;
  }
  p.setRenderHint(QPainter::Antialiasing);
  const PositionPlotLayout l = LayOutPositionPlot(area, picture, style);
  PaintAxes(p, l, style);
  PaintCircles(p, l, *picture.spread, style);
  PaintFixes(p, l, picture, style);
  PaintScaleAndNorth(p, l, style);
  PaintTextBlock(p, l, picture, style);
  p.restore();
}

}  // namespace gps::ui
