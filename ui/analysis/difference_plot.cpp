// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/difference_plot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

namespace gps::ui {
namespace {

// Distinct hues, dark enough for text on a light window; the names beside the lines tell
// them apart where colours do not.
const std::array<QColor, 6> kHues = {QColor(0x1f, 0x5f, 0xa8), QColor(0xb0, 0x3a, 0x2e),
                                     QColor(0x2e, 0x7d, 0x32), QColor(0x6a, 0x3d, 0x9a),
                                     QColor(0x8a, 0x5a, 0x00), QColor(0x00, 0x6d, 0x77)};

// A rounded step for an axis spanning range: 1, 2 or 5 times a power of ten.
double Step(double range) {
  if (range <= 0) return 1;
  const double raw = range / 4;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0}) {
    if (m * power >= raw) return m * power;
  }
  return 10 * power;
}

}  // namespace

DifferencePlot::DifferencePlot(const CaptureComparison& comparison, QWidget* parent)
    : QWidget(parent) {
  setAccessibleName(QStringLiteral("Разность C/N0 и расстояние между решениями во времени"));
  for (const SatelliteComparison& s : comparison.common) {
    satellites_.push_back({QString::fromStdString(s.id), s.difference});
  }
  distance_ = comparison.positionDifference;
  bool any = false;
  auto widen = [&](int64_t t) {
    firstMs_ = any ? std::min(firstMs_, t) : t;
    lastMs_ = any ? std::max(lastMs_, t) : t;
    any = true;
  };
  for (const Line& l : satellites_) {
    for (const auto& [t, v] : l.points) widen(t);
  }
  for (const auto& [t, v] : distance_) widen(t);
  setMinimumHeight(200);
}

void DifferencePlot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Base));
  const QColor ink = pal.color(QPalette::Text);
  const QFontMetrics fm = fontMetrics();
  const int left = fm.horizontalAdvance(QStringLiteral("-00,0")) + 10;
  const int right = fm.horizontalAdvance(QStringLiteral("G000")) + 10;
  const int gap = fm.height() + 6;
  const QRect all = rect().adjusted(left, gap, -right, -gap);
  const QRect top(all.left(), all.top(), all.width(), all.height() * 3 / 5 - gap);
  const QRect bottom(all.left(), top.bottom() + 2 * gap, all.width(),
                     all.bottom() - top.bottom() - 2 * gap);
  const double span = std::max<double>(1, static_cast<double>(lastMs_ - firstMs_));
  auto x = [&](const QRect& r, int64_t t) {
    return r.left() + static_cast<double>(t - firstMs_) / span * r.width();
  };

  // One strip: its frame, title, and value grid from low to high.
  auto strip = [&](const QRect& r, const QString& title, double low, double high,
                   const QString& unit) {
    p.setPen(ink);
    p.drawText(r.left(), r.top() - 4, title);
    p.setPen(QPen(pal.color(QPalette::Mid), 1));
    p.drawRect(r);
    const double step = Step(high - low);
    for (double v = std::ceil(low / step) * step; v <= high + 1e-9; v += step) {
      const double y = r.bottom() - (v - low) / (high - low) * r.height();
      p.setPen(QPen(pal.color(QPalette::Midlight), 1));
      p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
      p.setPen(ink);
      const QString label = QString::number(v, 'f', step < 1 ? 1 : 0).replace('.', ',');
      p.drawText(QRectF(0, y - fm.height() / 2.0, left - 6, fm.height()),
                 Qt::AlignRight | Qt::AlignVCenter, label);
    }
    Q_UNUSED(unit);
  };

  double low = 0, high = 0;
  for (const Line& l : satellites_) {
    for (const auto& [t, v] : l.points) {
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
  if (high - low < 2) {
    low -= 1;
    high += 1;
  }
  strip(top, QStringLiteral("C/N0 A − B, дБ"), low, high, QStringLiteral("дБ"));
  for (std::size_t i = 0; i < satellites_.size(); ++i) {
    const Line& l = satellites_[i];
    if (l.points.empty()) continue;
    QPainterPath path;
    for (std::size_t k = 0; k < l.points.size(); ++k) {
      const QPointF at(x(top, l.points[k].first),
                       top.bottom() - (l.points[k].second - low) / (high - low) * top.height());
      if (k == 0) {
        path.moveTo(at);
      } else {
        path.lineTo(at);
      }
    }
    const QColor hue = kHues[i % kHues.size()];
    p.setPen(QPen(hue, 1.5));
    p.drawPath(path);
    p.setPen(hue);
    p.drawText(path.currentPosition() + QPointF(4, fm.ascent() / 2.0), l.id);
  }

  double far = 1;
  for (const auto& [t, v] : distance_) far = std::max(far, v);
  strip(bottom, QStringLiteral("Расстояние между решениями A и B, м"), 0, far * 1.1,
        QStringLiteral("м"));
  if (!distance_.empty()) {
    QPainterPath path;
    for (std::size_t k = 0; k < distance_.size(); ++k) {
      const QPointF at(x(bottom, distance_[k].first),
                       bottom.bottom() - distance_[k].second / (far * 1.1) * bottom.height());
      if (k == 0) {
        path.moveTo(at);
      } else {
        path.lineTo(at);
      }
    }
    p.setPen(QPen(ink, 1.5));
    p.drawPath(path);
  }
  p.setPen(ink);
  p.drawText(QRect(all.left(), all.bottom() + 2, all.width(), gap), Qt::AlignRight,
             QStringLiteral("%1 с общего времени").arg(QString::number(span / 1000.0, 'f', 0)));
}

}  // namespace gps::ui
