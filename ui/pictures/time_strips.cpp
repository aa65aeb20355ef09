// SPDX-License-Identifier: BSD-2-Clause
#include "ui/pictures/time_strips.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

#include "ui/pictures/picture_frame.h"
#include "ui/pictures/picture_marks.h"
#include "ui/pictures/picture_text.h"

namespace gps::ui {

namespace {

constexpr double kMinStripHeight = 70;
constexpr double kMinWidth = 560;

struct Strip {
  QString title;   // above the strip
  QString spoken;  // in the caption: "<spoken> от 4 до 6<unit>"
  QString unit;
  std::function<std::optional<double>(const FixSample&)> value;
  bool whole;    // whole numbers, held until the next fix
  int decimals;  // of the caption's figures
  double floor;  // the axis starts at most here (0 for counts), NaN for none
};

const std::array<Strip, kStripCount>& Strips() {
  static const std::array<Strip, kStripCount> strips = {{
      {QStringLiteral("Спутников в решении"), QStringLiteral("спутников в решении"), QString(),
       [](const FixSample& f) -> std::optional<double> {
         if (!f.satellites) return std::nullopt;
         return *f.satellites;
       },
       true, 0, 0},
      {QStringLiteral("HDOP"), QStringLiteral("HDOP"), QString(),
       [](const FixSample& f) { return f.hdop; }, false, 1, 0},
      {QStringLiteral("Высота над уровнем моря, м"), QStringLiteral("высота"), QStringLiteral(" м"),
       [](const FixSample& f) { return f.altitude; }, false, 1, std::nan("")},
      {QStringLiteral("Качество решения (GGA: 1 автономное, 2 дифференциальное, 4 и 5 RTK)"),
       QStringLiteral("качество решения"), QString(),
       [](const FixSample& f) -> std::optional<double> {
         if (!f.quality) return std::nullopt;
         return *f.quality;
       },
       true, 0, 0},
  }};
  return strips;
}

QString Clock(double seconds) {
  const auto s = static_cast<int64_t>(std::floor(seconds)) % 86400;
  return QStringLiteral("%1:%2:%3")
      .arg(s / 3600, 2, 10, QLatin1Char('0'))
      .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(s % 60, 2, 10, QLatin1Char('0'));
}

double Seconds(const FixSample& f) {
  return static_cast<double>(f.timeMs) / 1000.0;
}

AxisTicks ValueTicks(const FixSeries& series, const Strip& strip) {
  double lo = std::isnan(strip.floor) ? 1e300 : strip.floor;
  double hi = -1e300;
  for (const FixSample& f : series.fixes) {
    if (auto v = strip.value(f)) {
      lo = std::min(lo, *v);
      hi = std::max(hi, *v);
    }
  }
  if (hi < lo) return NiceTicks(0, 1, 3);
  if (!strip.whole) return NiceTicks(lo, hi, 4);
  // Whole numbers get whole marks.
  AxisTicks ticks = NiceTicks(lo, std::max(hi, lo + 2), 4);
  return ticks.step >= 1 ? ticks : NiceTicks(lo, std::max(hi, lo + 4), 5);
}

double AxisRoom(const PictureStyle& style) {
  return QFontMetricsF(style.smallFont).horizontalAdvance(QStringLiteral("00000,0")) + 8;
}

}  // namespace

QString TimeCaption(const FixSeries& series) {
  if (series.fixes.empty()) {
    return QStringLiteral("Нет данных во времени: в захвате нет фиксаций с положением.");
  }
  const auto runs = RunsWithoutGap(series.fixes);
  QString text = QStringLiteral("Фиксации с %1 по %2 UTC: %3, перерывов без фиксаций: %4.")
                     .arg(Clock(Seconds(series.fixes.front())), Clock(Seconds(series.fixes.back())))
                     .arg(series.fixes.size())
                     .arg(runs.size() - 1);
  QStringList ranges;
  for (const Strip& strip : Strips()) {
    std::optional<double> lo, hi;
    for (const FixSample& f : series.fixes) {
      if (auto v = strip.value(f)) {
        lo = std::min(lo.value_or(*v), *v);
        hi = std::max(hi.value_or(*v), *v);
      }
    }
    if (lo) {
      ranges << QStringLiteral("%1 от %2 до %3%4")
                    .arg(strip.spoken, Number(*lo, strip.decimals), Number(*hi, strip.decimals),
                         strip.unit);
    }
  }
  if (!ranges.isEmpty()) {
    QString figures = ranges.join(QStringLiteral("; "));
    figures[0] = figures[0].toUpper();
    text += QLatin1Char(' ') + figures + QLatin1Char('.');
  }
  return text;
}

TimeStripsLayout LayOutTimeStrips(const QRectF& area, const FixSeries& series,
                                  const PictureStyle& style) {
  const QFontMetricsF fm(style.font);
  const QFontMetricsF small(style.smallFont);
  PictureFrame frame(area, style);
  TimeStripsLayout l;
  l.caption = frame.TakeFromFoot(WrappedHeight(style.font, TimeCaption(series), frame.Width()));
  // Each strip: its title above, the plot, the time marks below.
  const QRectF& rest = frame.Rest();
  const double chrome = fm.height() + small.height() + 8;
  const double each = rest.height() / kStripCount;
  const double left = rest.left() + AxisRoom(style);
  const double right = rest.right() - small.horizontalAdvance(QStringLiteral("00:00:00")) / 2;
  for (int i = 0; i < kStripCount; ++i) {
    const double top = rest.top() + each * i + fm.height() + 2;
    l.strips.emplace_back(left, top, right - left, std::max(each - chrome, 10.0));
  }
  const double first = series.fixes.empty() ? 0 : Seconds(series.fixes.front());
  const double last = series.fixes.empty() ? 1 : Seconds(series.fixes.back());
  const double labelWidth = small.horizontalAdvance(QStringLiteral("00:00:00")) * 1.6;
  l.time = TimeTicks(first, last, std::max(2, static_cast<int>((right - left) / labelWidth)));
  return l;
}

QSizeF TimeStripsMinimumSize(const FixSeries& series, const PictureStyle& style) {
  const QFontMetricsF fm(style.font);
  const QFontMetricsF small(style.smallFont);
  const double captionHeight =
      WrappedHeight(style.font, TimeCaption(series), kMinWidth - fm.height());
  if (series.fixes.empty()) return QSizeF(kMinWidth, 200);
  return QSizeF(kMinWidth, kStripCount * (kMinStripHeight + fm.height() + small.height() + 8) +
                               captionHeight + fm.height() * 2);
}

namespace {

void PaintStrip(QPainter& p, const QRectF& r, const Strip& strip, const AxisTicks& time,
                const FixSeries& series,
                const std::vector<std::pair<std::size_t, std::size_t>>& runs,
                const PictureStyle& style) {
  const AxisTicks values = ValueTicks(series, strip);
  auto xOf = [&](double seconds) {
    return r.left() + r.width() * (seconds - time.low) / (time.high - time.low);
  };
  auto yOf = [&](double v) {
    return r.bottom() - r.height() * (v - values.low) / (values.high - values.low);
  };
  p.setFont(style.smallFont);
  for (double v : values.marks) {
    p.setPen(QPen(style.faint, 1));
    p.drawLine(QPointF(r.left(), yOf(v)), QPointF(r.right(), yOf(v)));
    p.setPen(style.text);
    // The end marks' labels stay inside the strip's height, clear of the title and times.
    const Qt::Alignment vertical = v == values.low    ? Qt::AlignBottom
                                   : v == values.high ? Qt::AlignTop
                                                      : Qt::AlignVCenter;
    DrawTextAt(p, QPointF(r.left() - 4, yOf(v)), Qt::AlignRight | vertical,
               Number(v, values.step < 1 ? (values.step < 0.1 ? 2 : 1) : 0));
  }
  for (double t : time.marks) {
    p.setPen(QPen(style.faint, 1));
    p.drawLine(QPointF(xOf(t), r.top()), QPointF(xOf(t), r.bottom()));
    p.setPen(style.text);
    DrawTextAt(p, QPointF(xOf(t), r.bottom() + 2), Qt::AlignHCenter | Qt::AlignTop, Clock(t));
  }
  p.setPen(QPen(style.text, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
  p.setFont(style.font);
  DrawTextAt(p, QPointF(r.left(), r.top() - 2), Qt::AlignLeft | Qt::AlignBottom, strip.title);

  // One line per run without a gap; a value missing inside a run breaks the line too.
  p.setPen(QPen(style.line, 1.8));
  QPainterPath path;
  std::vector<QPointF> dots;  // lines of a single fix, drawn as dots
  for (const auto& [first, last] : runs) {
    int inLine = 0;
    QPointF start;
    auto endLine = [&] {
      if (inLine == 1) dots.push_back(start);
      inLine = 0;
    };
    for (std::size_t i = first; i < last; ++i) {
      const std::optional<double> v = strip.value(series.fixes[i]);
      if (!v) {
        endLine();
        continue;
      }
      const QPointF at(xOf(Seconds(series.fixes[i])), yOf(*v));
      if (inLine == 0) {
        path.moveTo(at);
        start = at;
      } else {
        if (strip.whole) path.lineTo(at.x(), path.currentPosition().y());
        path.lineTo(at);
      }
      ++inLine;
    }
    endLine();
  }
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.setBrush(style.line);
  for (const QPointF& dot : dots) p.drawEllipse(dot, 2.5, 2.5);
}

}  // namespace

void PaintTimeStrips(QPainter& p, const QRectF& area, const FixSeries& series,
                     const PictureStyle& style) {
  p.save();
  p.fillRect(area, style.background);
  if (series.fixes.empty()) {
    PaintCalmText(p, area, style, TimeCaption(series));
    p.restore();
    return;
  }
  p.setRenderHint(QPainter::Antialiasing);
  const TimeStripsLayout l = LayOutTimeStrips(area, series, style);
  const auto runs = RunsWithoutGap(series.fixes);
  for (int i = 0; i < kStripCount; ++i) {
    PaintStrip(p, l.strips[static_cast<std::size_t>(i)], Strips()[static_cast<std::size_t>(i)],
               l.time, series, runs, style);
  }
  p.setFont(style.font);
  p.setPen(style.text);
  p.drawText(l.caption, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, TimeCaption(series));
  p.restore();
}

}  // namespace gps::ui
