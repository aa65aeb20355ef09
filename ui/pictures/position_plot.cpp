#include "position_plot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "picture_marks.h"
#include "picture_text.h"

namespace gps::ui {

namespace {

constexpr double kMinPlotSide = 300;
constexpr double kMarkSize = 7;

QString Degrees(double value, const char* positive, const char* negative) {
  return Number(std::abs(value), 6) + QChar(0x00B0) + QLatin1Char(' ') +
         QString::fromUtf8(value < 0 ? negative : positive);
}

// Counts of fixes by quality 0 to 8 (anything else counted as 8's neighbour, "other").
std::array<int, 10> QualityCounts(const FixSeries& series) {
  std::array<int, 10> counts{};
  for (const FixSample& f : series.fixes) {
    counts[static_cast<std::size_t>(std::clamp(f.quality, 0, 9))]++;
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
    h += line.isEmpty() ? fm.height() * 1.3 : WrappedHeight(fm, line, width);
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
  const double pad = fm.height() * 0.5;
  PositionPlotLayout l;
  const double inner = area.width() - 2 * pad;
  const double textHeight = picture.spread ? TextHeight(picture, style, inner) : 0;
  l.text = QRectF(area.left() + pad, area.bottom() - pad - textHeight, inner, textHeight);
  // Room for the mark labels left of and below the plot, and the axis titles.
  const double left = small.horizontalAdvance(QStringLiteral("−0000")) + fm.height() + 8;
  const double below = small.height() + fm.height() + 8;
  const QRectF room(area.left() + pad + left, area.top() + pad + fm.height() * 0.5,
                    inner - left - fm.height(), l.text.top() - pad - below - area.top() - pad);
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
  const std::array<std::pair<double, QPen>, 3> circles = {{
      {s.cep50, QPen(style.cep50, 2, Qt::SolidLine)},
      {s.cep95, QPen(style.cep95, 2, Qt::DashLine)},
      {s.drms2, QPen(style.drms2, 2, Qt::DotLine)},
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

void PaintFixes(QPainter& p, const PositionPlotLayout& l, const PositionPicture& picture,
                const PictureStyle& style) {
  // Fixes that land on the same pixel with the same quality are drawn once: a receiver
  // standing still repeats its positions many times over.
  std::vector<uint64_t> seen;
  seen.reserve(picture.spread->offsets.size());
  for (std::size_t i = 0; i < picture.spread->offsets.size(); ++i) {
    const LocalOffset& o = picture.spread->offsets[i];
    const auto x = static_cast<int32_t>(std::lround(o.east * l.pixelsPerMetre * 2));
    const auto y = static_cast<int32_t>(std::lround(o.north * l.pixelsPerMetre * 2));
    const auto q = static_cast<uint64_t>(std::clamp(picture.series.fixes[i].quality, 0, 9));
    seen.push_back((q << 56) | (static_cast<uint64_t>(static_cast<uint32_t>(x) & 0xFFFFFFF) << 28) |
                   (static_cast<uint32_t>(y) & 0xFFFFFFF));
  }
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  p.save();
  p.setClipRect(l.plot);
  for (uint64_t key : seen) {
    const auto q = static_cast<int>(key >> 56);
    auto unpack = [](uint64_t v) {
      const auto raw = static_cast<int32_t>(static_cast<uint32_t>(v & 0xFFFFFFF) << 4) >> 4;
      return raw / 2.0;
    };
    const QPointF at(l.centre.x() + unpack(key >> 28), l.centre.y() - unpack(key));
    DrawMark(p, ShapeOfQuality(q), at, kMarkSize,
             style.qualities[static_cast<std::size_t>(std::min(q, 8))], true);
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
           QPen(style.cep50, 2, Qt::SolidLine)},
          {QStringLiteral("CEP95 %1 м").arg(Number(s.cep95, 2)),
           QPen(style.cep95, 2, Qt::DashLine)},
          {QStringLiteral("2DRMS %1 м").arg(Number(s.drms2, 2)), QPen(style.drms2, 2, Qt::DotLine)},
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
                 kMarkSize + 2, style.qualities[std::min<std::size_t>(q, 8)], true);
        p.setPen(style.text);
        x = DrawTextAt(p, QPointF(x + kMarkSize * 2 + 4, rowY), Qt::AlignLeft | Qt::AlignVCenter,
                       text)
                .right() +
            fm.height();
      }
      y += fm.height() * 1.3;
      continue;
    }
    const double h = WrappedHeight(fm, lines[i], l.text.width());
    p.drawText(QRectF(l.text.left(), y, l.text.width(), h),
               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, lines[i]);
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
