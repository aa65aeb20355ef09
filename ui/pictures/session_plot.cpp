// SPDX-License-Identifier: BSD-2-Clause
#include "ui/pictures/session_plot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/axis_ticks.h"
#include "ui/support/decimal_text.h"

namespace gps::ui {

namespace {

// Paints a session as two panels: a sky map of mean signal levels with satellite tracks, and a
// time graph of the four strongest signals with a fix mode strip under it. Set stores the
// statistics and calls ContentChanged, which renews the description and asks for a repaint; Paint
// then splits the area between PaintSky and PaintSignal, which both read shown_. Series come as
// buckets, bucket i covering the time from i to i + 1 bucket widths. A count of zero means no data
// and is left as a gap, not drawn as a value.
constexpr double kWeakCnr = 20;    // dB-Hz: the lightest cell
constexpr double kStrongCnr = 50;  // dB-Hz: the darkest

double Radians(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}

// A point of the sky plot: azimuth clockwise from north at the top, the horizon at radius.
QPointF SkyPoint(QPointF centre, double radius, double azimuth, double elevation) {
  // The zenith falls on the centre and the horizon on the circle: at radius 90, an elevation of 60
  // lies 30 from the centre. The clamp keeps elevations below the horizon on the circle.
  const double r = radius * (90.0 - std::clamp(elevation, 0.0, 90.0)) / 90.0;
  return {centre.x() + r * std::sin(Radians(azimuth)), centre.y() - r * std::cos(Radians(azimuth))};
}

QColor Mix(const QColor& from, const QColor& to, double t) {
  // Levels outside the colour range take the end colour instead of giving invalid channels.
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
}

QString TickText(double seconds, double step) {
  // The step picks the unit, not the mark, so labels on one axis share it: with a step of 600,
  // 1200 s reads as 20 minutes and zero as 0 minutes.
  if (step >= 3600) return QStringLiteral("%1 ч").arg(DecimalQText(seconds / 3600.0, 0));
  if (step >= 60) return QStringLiteral("%1 мин").arg(DecimalQText(seconds / 60.0, 0));
  return QStringLiteral("%1 с").arg(DecimalQText(seconds, 0));
}

}  // namespace

QString SessionSpanText(double seconds) {
  // Rounded before it is split, so 59.6 s becomes 1 minute 00 seconds and not 60 seconds. Negative
  // spans count as zero.
  const auto total = static_cast<long long>(std::llround(std::max(0.0, seconds)));
  // 3725 s gives 1 hour, 62 % 60 = 2 minutes and 5 seconds. Only the two largest units are shown,
  // so this reads as 1 hour 02 minutes.
  const long long hours = total / 3600, minutes = total / 60 % 60, rest = total % 60;
  if (hours > 0)
    return QStringLiteral("%1 ч %2 мин").arg(hours).arg(minutes, 2, 10, QLatin1Char('0'));
  if (minutes > 0)
    return QStringLiteral("%1 мин %2 с").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1 с").arg(rest);
}

SessionPlotView::SessionPlotView(QWidget* parent)
    : PictureView(QStringLiteral("Сеанс: небо и сигналы"), parent) {
  // ContentChanged calls the virtual Caption, so it runs here, where this class's override is in
  // place, and not in the base constructor.
  ContentChanged();
}

void SessionPlotView::Set(SessionStats shown) {
  // Stored first, because ContentChanged builds the new description from shown_.
  shown_ = std::move(shown);
  ContentChanged();
}

QString SessionPlotView::Caption() const {
  const SessionStats& s = shown_;
  if (s.epochs == 0) return QStringLiteral("Сеанс ещё не начался: ни одной эпохи.");
  QString text =
      QStringLiteral("Сеанс %1, эпох: %2.").arg(SessionSpanText(s.durationS)).arg(s.epochs);
  int heard = 0;
  for (const auto& row : s.sky.cells) {
    // A cell counts once however many samples it holds, so this measures coverage of the sky, not
    // time.
    for (const auto& cell : row) heard += cell.count > 0 ? 1 : 0;
  }
  text += QStringLiteral(" Небо: сигнал слышен в %1 из %2 клеток 10° на 10°.")
              .arg(heard)
              .arg(SkyCnrMap::kAzimuthCells * SkyCnrMap::kElevationCells);
  // An empty optional means there is no level to average, which gets its own sentence instead of a
  // zero.
  if (const auto cnr = s.MeanStrongestFour()) {
    text += QStringLiteral(" Четыре сильнейших спутника в среднем %1 дБ·Гц.")
                .arg(DecimalQText(*cnr, 1));
  } else {
    text += QStringLiteral(" Уровни сигналов не сообщались.");
  }
  return text;
}

QSizeF SessionPlotView::MinimumPictureSize(const PictureStyle& style) const {
  const double line = QFontMetricsF(style.font).height();
  // The height follows the font, so the labels and the strip still fit: a line height of 20 asks
  // for 280, while small fonts stay at 260.
  return {560, std::max(260.0, 14 * line)};
}

void SessionPlotView::Paint(QPainter& painter, const QRectF& area,
                            const PictureStyle& style) const {
  painter.fillRect(area, style.background);
  painter.setRenderHint(QPainter::Antialiasing);
  // The sky is round, so width beyond its height would be wasted. An area of 1000 by 300 gives the
  // sky 300 and the graph 700; one of 600 by 300 gives it 252.
  const double skyWidth = std::min(area.width() * 0.42, area.height());
  PaintSky(painter, QRectF(area.topLeft(), QSizeF(skyWidth, area.height())), style);
  PaintSignal(painter,
              QRectF(area.left() + skyWidth, area.top(), area.width() - skyWidth, area.height()),
              style);
}

void SessionPlotView::PaintSky(QPainter& painter, const QRectF& area,
                               const PictureStyle& style) const {
  const QFontMetricsF metrics(style.smallFont);
  const double margin = metrics.height() + 4;
  // The margin holds the direction letters outside the horizon. The floor of 10 keeps the radius
  // positive in a tiny area.
  const double radius = std::max(10.0, std::min(area.width(), area.height()) / 2 - margin);
  const QPointF centre = area.center();
  painter.setFont(style.smallFont);

  // Cells of mean C/N0, from the background (weak) to the plotted line's colour (strong);
  // neighbours meet edge to edge, so they need no smoothing.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  for (int row = 0; row < SkyCnrMap::kElevationCells; ++row) {
    for (int column = 0; column < SkyCnrMap::kAzimuthCells; ++column) {
      const auto& cell =
          shown_.sky.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      if (cell.count == 0) continue;
      // Starts at 0.15 so that a weak cell still differs from an empty one: 20 gives 0.15, 35
      // gives 0.575 and 50 gives 1. Mix clamps what lies outside.
      const double t = 0.15 + 0.85 * (cell.Mean() - kWeakCnr) / (kStrongCnr - kWeakCnr);
      painter.setBrush(Mix(style.background, style.line, t));
      const double az0 = column * 10.0, az1 = az0 + 10.0;
      // The last row is closed at 90 so that the cells reach the zenith.
      const double el0 = row * 10.0,
                   el1 = row == SkyCnrMap::kElevationCells - 1 ? 90.0 : el0 + 10.0;
      QPainterPath path(SkyPoint(centre, radius, az0, el0));
      // Goes along the lower edge and back along the upper one, so the outline does not cross
      // itself. The arcs are chords of 2.5 degrees, a step binary fractions hold exactly, so both
      // loops reach their end azimuth.
      for (double az = az0; az <= az1; az += 2.5) path.lineTo(SkyPoint(centre, radius, az, el0));
      for (double az = az1; az >= az0; az -= 2.5) path.lineTo(SkyPoint(centre, radius, az, el1));
      path.closeSubpath();
      painter.drawPath(path);
    }
  }
  // Brings smoothing back for the rings and tracks.
  painter.restore();
  // Rings at 0°, 30° and 60° of elevation, and the four directions.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(style.faint, 1));
  for (double elevation : {0.0, 30.0, 60.0}) {
    const double r = radius * (90.0 - elevation) / 90.0;
    painter.drawEllipse(centre, r, r);
  }
  painter.drawLine(SkyPoint(centre, radius, 0, 0), SkyPoint(centre, radius, 180, 0));
  painter.drawLine(SkyPoint(centre, radius, 90, 0), SkyPoint(centre, radius, 270, 0));
  painter.setPen(style.text);
  const struct {
    double azimuth;
    const char* name;
  } directions[] = {{0, "С"}, {90, "В"}, {180, "Ю"}, {270, "З"}};
  for (const auto& d : directions) {
    // A larger radius puts each letter just outside the horizon ring.
    const QPointF at = SkyPoint(centre, radius + metrics.height() / 2 + 2, d.azimuth, 0);
    const QString name = QString::fromUtf8(d.name);
    const QSizeF size(metrics.horizontalAdvance(name) + 2, metrics.height());
    painter.drawText(QRectF(at - QPointF(size.width() / 2, size.height() / 2), size),
                     Qt::AlignCenter, name);
  }
  // Each satellite's track: its last place in each stretch of time, broken where it was not seen.
  for (const SatelliteStats& sat : shown_.satellites) {
    const auto& el = sat.elevation.Buckets();
    const auto& az = sat.azimuth.Buckets();
    // Only stretches present in both series can give a place.
    const std::size_t n = std::min(el.size(), az.size());
    painter.setPen(QPen(style.systems[static_cast<std::size_t>(sat.system)], 1.5));
    QPolygonF run;
    // A run of a single place is drawn as a point, since a line needs two. Clearing it keeps the
    // next run from being joined across the gap.
    const auto flush = [&] {
      if (run.size() >= 2) painter.drawPolyline(run);
      if (run.size() == 1) painter.drawPoint(run.front());
      run.clear();
    };
    for (std::size_t i = 0; i < n; ++i) {
      if (el[i].count == 0 || az[i].count == 0) {
        flush();
        continue;
      }
      // The last azimuth is used because a mean fails across north: 350 and 10 would average to
      // 180, the opposite side of the sky.
      run << SkyPoint(centre, radius, az[i].last, el[i].last);
    }
    // Draws the run still open when the series ends.
    flush();
  }
}

void SessionPlotView::PaintSignal(QPainter& painter, const QRectF& area,
                                  const PictureStyle& style) const {
  const QFontMetricsF metrics(style.smallFont);
  const QFontMetricsF titleMetrics(style.font);
  const double line = metrics.height();
  // Leaves room on the left for two-digit levels, above for the title and below for the time
  // labels and the mode strip.
  const QRectF frame(area.left() + metrics.horizontalAdvance(QStringLiteral("00")) + 12,
                     area.top() + titleMetrics.height() + 6,
                     area.width() - metrics.horizontalAdvance(QStringLiteral("00")) - 24,
                     area.height() - titleMetrics.height() - 3 * line - 24);
  painter.setPen(style.text);
  painter.setFont(style.font);
  painter.drawText(QRectF(frame.left(), area.top(), frame.width(), titleMetrics.height() + 4),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Четыре сильнейших спутника, дБ·Гц"));
  // With too little room only the title remains; the strip is left out as well.
  if (frame.width() < 20 || frame.height() < 20) return;

  const auto& buckets = shown_.strongestFour.Buckets();
  const double width = shown_.strongestFour.WidthS();
  // The last bucket may run past the duration: six buckets of 10 s in a session of 55 s need 60.
  // The floor of one second gives an empty session an axis.
  const double span =
      std::max({shown_.durationS, width * static_cast<double>(buckets.size()), 1.0});
  // The range starts at 20 to 50 and only widens, so ordinary sessions share a scale and can be
  // compared.
  double lo = kWeakCnr, hi = kStrongCnr;
  for (const SeriesBucket& b : buckets) {
    if (b.count == 0) continue;
    lo = std::min(lo, b.min);
    hi = std::max(hi, b.max);
  }
  const AxisTicks y = NiceTicks(lo, hi, 5);
  const AxisTicks x = TimeTicks(0, span, 6);
  // Maps through the ends of the tick range, not the raw span, so data and marks agree. The small
  // floor prevents division by zero.
  const auto px = [&](double t) {
    return frame.left() + frame.width() * (t - x.low) / std::max(1e-9, x.high - x.low);
  };
  const auto py = [&](double v) {
    return frame.bottom() - frame.height() * (v - y.low) / std::max(1e-9, y.high - y.low);
  };

  painter.setFont(style.smallFont);
  painter.setPen(QPen(style.faint, 1));
  painter.drawRect(frame);
  for (double mark : y.marks) {
    painter.setPen(QPen(style.faint, 1));
    painter.drawLine(QPointF(frame.left(), py(mark)), QPointF(frame.right(), py(mark)));
    painter.setPen(style.text);
    painter.drawText(QRectF(area.left(), py(mark) - line / 2, frame.left() - area.left() - 4, line),
                     Qt::AlignRight | Qt::AlignVCenter, DecimalQText(mark, 0));
  }
  for (double mark : x.marks) {
    painter.setPen(style.text);
    const QString text = TickText(mark, x.step);
    const double w = metrics.horizontalAdvance(text) + 2;
    // Labels are centred on their mark but kept inside the area, so the first and last are not
    // cut.
    const double at = std::clamp(px(mark) - w / 2, area.left(), area.right() - w);
    painter.drawText(QRectF(at, frame.bottom() + 2, w, line), Qt::AlignCenter, text);
  }

  // Everything inside the frame, whatever the values.
  painter.save();
  painter.setClipRect(frame);
  QColor band = style.line;
  band.setAlphaF(0.25f);
  painter.setPen(Qt::NoPen);
  painter.setBrush(band);
  for (std::size_t i = 0; i < buckets.size(); ++i) {
    const SeriesBucket& b = buckets[i];
    if (b.count == 0) continue;
    const double t0 = static_cast<double>(i) * width;
    // Spans the lowest to the highest level in the bucket, behind the line of means drawn next.
    painter.drawRect(QRectF(QPointF(px(t0), py(b.max)), QPointF(px(t0 + width), py(b.min))));
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(style.line, 1.5));
  QPolygonF run;
  // No case for single points is needed here, as each bucket adds two.
  const auto flush = [&] {
    if (run.size() >= 2) painter.drawPolyline(run);
    run.clear();
  };
  for (std::size_t i = 0; i < buckets.size(); ++i) {
    const SeriesBucket& b = buckets[i];
    if (b.count == 0) {
      flush();
      continue;
    }
    const double t0 = static_cast<double>(i) * width;
    // Two points at one level make a flat stretch as wide as the bucket, joined by an upright step
    // to the next one.
    run << QPointF(px(t0), py(b.Mean())) << QPointF(px(t0 + width), py(b.Mean()));
  }
  flush();
  painter.restore();

  // The fix mode under the axis marks: a strip, full where every epoch had a 3D fix.
  const QRectF strip(frame.left(), frame.bottom() + line + 6, frame.width(), line * 0.8);
  painter.setPen(style.text);
  painter.drawText(QRectF(area.left(), strip.top() - 2, frame.left() - area.left() - 4, line),
                   Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("3D"));
  painter.setPen(Qt::NoPen);
  painter.setRenderHint(QPainter::Antialiasing, false);  // neighbouring stretches meet edge to edge
  const auto& modes = shown_.fixMode.Buckets();
  const double modeWidth = shown_.fixMode.WidthS();
  for (std::size_t i = 0; i < modes.size(); ++i) {
    const SeriesBucket& b = modes[i];
    if (b.count == 0) continue;
    const double t0 = static_cast<double>(i) * modeWidth;
    // The clip ended with the restore above, so the ends are clamped to the frame by hand.
    const double left = std::clamp(px(t0), frame.left(), frame.right());
    const double right = std::clamp(px(t0 + modeWidth), frame.left(), frame.right());
    // A mean mode of 3 gives the full line colour and 1.5 a half blend, so a stretch with mixed
    // modes looks paler.
    painter.setBrush(Mix(style.background, style.line, b.Mean() / 3.0));
    painter.drawRect(QRectF(QPointF(left, strip.top()), QPointF(right, strip.bottom())));
  }
  // The outline comes last so that the filled stretches do not cover it; gaps show the background
  // inside it.
  painter.setPen(QPen(style.faint, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(strip);
}

}  // namespace gps::ui
