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
#include <tuple>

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

// A mark's label: to the minute when the marks are minutes or hours apart.
QString MarkLabel(double seconds, double step) {
  const QString clock = Clock(seconds);
  return step >= 60 ? clock.left(5) : clock;
}

// The break between two spans of the time axis.
constexpr double kSpanGap = 14;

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
  const auto stretches = Stretches(series.fixes);
  QStringList spans;
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    // A long list keeps its first and its last.
    if (stretches.size() > 4 && i == 2) {
      spans << QStringLiteral("…");
      i = stretches.size() - 2;
      continue;
    }
    const auto& [first, last] = stretches[i];
    spans << QStringLiteral("с %1 по %2")
                 .arg(Clock(Seconds(series.fixes[first])), Clock(Seconds(series.fixes[last - 1])));
  }
  QString text = QStringLiteral("Фиксации %1 UTC: %2, перерывов без фиксаций: %3.")
                     .arg(spans.join(QStringLiteral(", ")))
                     .arg(series.fixes.size())
                     .arg(runs.size() - stretches.size());
  if (stretches.size() > 1) {
    text += QStringLiteral(" Время прерывалось или шло назад: %1 раз, ось времени разорвана.")
                .arg(stretches.size() - 1);
  }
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
  // Each stretch of time a part of the axis as long as its time, and a little more, so that
  // a short one is still seen beside a long one.
  const auto stretches = Stretches(series.fixes);
  const std::size_t n = std::max<std::size_t>(stretches.size(), 1);
  const double gap = n > 1 ? std::min(kSpanGap, (right - left) * 0.25 / double(n - 1)) : 0;
  const double room = right - left - gap * double(n - 1);
  std::vector<std::pair<double, double>> ranges;  // seconds of each stretch's fixes
  double total = 0;
  for (const auto& [first, last] : stretches) {
    double lo = Seconds(series.fixes[first]), hi = lo;
    for (std::size_t i = first; i < last; ++i) {
      lo = std::min(lo, Seconds(series.fixes[i]));
      hi = std::max(hi, Seconds(series.fixes[i]));
    }
    ranges.emplace_back(lo, hi);
    total += hi - lo;
  }
  if (ranges.empty()) ranges.emplace_back(0, 1);
  const double extra = (total + 1) / (3 * double(n));
  const double labelWidth = small.horizontalAdvance(QStringLiteral("00:00:00")) * 1.6;
  double x = left;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const auto [lo, hi] = ranges[i];
    TimeSpan span;
    if (i < stretches.size()) std::tie(span.first, span.last) = stretches[i];
    span.left = x;
    span.right =
        i + 1 == ranges.size() ? right : x + room * (hi - lo + extra) / (total + extra * double(n));
    const int marks = static_cast<int>((span.right - span.left) / labelWidth);
    if (marks >= 2) {
      span.time = TimeTicks(lo, hi, marks);
    } else {
      // Room for one label at most: the middle of the stretch's time, to the second.
      span.time = AxisTicks{lo - 0.5, std::max(hi, lo + 1) + 0.5, 1, {}};
      if (span.right - span.left >= labelWidth / 1.6) span.time.marks = {std::round((lo + hi) / 2)};
    }
    x = span.right + gap;
    l.spans.push_back(span);
  }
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

void PaintStrip(QPainter& p, const QRectF& strip, const Strip& kind,
                const std::vector<TimeSpan>& spans, const FixSeries& series,
                const std::vector<std::pair<std::size_t, std::size_t>>& runs,
                const PictureStyle& style) {
  const AxisTicks values = ValueTicks(series, kind);
  auto yOf = [&](double v) {
    return strip.bottom() - strip.height() * (v - values.low) / (values.high - values.low);
  };
  p.setFont(style.smallFont);
  for (double v : values.marks) {
    p.setPen(style.text);
    // The end marks' labels stay inside the strip's height, clear of the title and times.
    const Qt::Alignment vertical = v == values.low    ? Qt::AlignBottom
                                   : v == values.high ? Qt::AlignTop
                                                      : Qt::AlignVCenter;
    DrawTextAt(p, QPointF(strip.left() - 4, yOf(v)), Qt::AlignRight | vertical,
               Number(v, values.step < 1 ? (values.step < 0.1 ? 2 : 1) : 0));
  }
  double labelsEnd = -1e300;  // a time label that would touch the one before is left out
  for (const TimeSpan& span : spans) {
    const QRectF r(span.left, strip.top(), span.right - span.left, strip.height());
    auto xOf = [&](double seconds) {
      return r.left() + r.width() * (seconds - span.time.low) / (span.time.high - span.time.low);
    };
    p.setFont(style.smallFont);
    p.setPen(QPen(style.faint, 1));
    for (double v : values.marks) p.drawLine(QPointF(r.left(), yOf(v)), QPointF(r.right(), yOf(v)));
    for (double t : span.time.marks) {
      p.setPen(QPen(style.faint, 1));
      p.drawLine(QPointF(xOf(t), r.top()), QPointF(xOf(t), r.bottom()));
      const QString label = MarkLabel(t, span.time.step);
      const double half = QFontMetricsF(style.smallFont).horizontalAdvance(label) / 2;
      if (xOf(t) - half < labelsEnd + 4) continue;
      labelsEnd = xOf(t) + half;
      p.setPen(style.text);
      DrawTextAt(p, QPointF(xOf(t), r.bottom() + 2), Qt::AlignHCenter | Qt::AlignTop, label);
    }
    p.setPen(QPen(style.text, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);

    // One line per run without a gap; a value missing inside a run breaks the line too. Each
    // stays inside its span's frame.
    p.save();
    p.setClipRect(r);
    p.setPen(QPen(style.line, 1.8));
    QPainterPath path;
    std::vector<QPointF> dots;  // lines of a single fix, drawn as dots
    for (const auto& [first, last] : runs) {
      if (first < span.first || last > span.last) continue;
      int inLine = 0;
      QPointF start;
      auto endLine = [&] {
        if (inLine == 1) dots.push_back(start);
        inLine = 0;
      };
      for (std::size_t i = first; i < last; ++i) {
        const std::optional<double> v = kind.value(series.fixes[i]);
        if (!v) {
          endLine();
          continue;
        }
        const QPointF at(xOf(Seconds(series.fixes[i])), yOf(*v));
        if (inLine == 0) {
          path.moveTo(at);
          start = at;
        } else {
          if (kind.whole) path.lineTo(at.x(), path.currentPosition().y());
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
    p.restore();
  }
  p.setFont(style.font);
  p.setPen(style.text);
  DrawTextAt(p, QPointF(strip.left(), strip.top() - 2), Qt::AlignLeft | Qt::AlignBottom,
             kind.title);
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
               l.spans, series, runs, style);
  }
  p.setFont(style.font);
  p.setPen(style.text);
  p.drawText(l.caption, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, TimeCaption(series));
  p.restore();
}

}  // namespace gps::ui
