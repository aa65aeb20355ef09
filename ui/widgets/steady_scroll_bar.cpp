// SPDX-License-Identifier: BSD-2-Clause
#include "ui/widgets/steady_scroll_bar.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace gps::ui {

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

SteadyScrollBar::Look SteadyScrollBar::CurrentLook() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
          value() <= minimum(), value() >= maximum()};
}

void SteadyScrollBar::SetRangeAndValue(int minimum, int maximum, int value) {
  ChangeAtOnce([&] {
    setRange(minimum, maximum);
    setValue(value);
  });
}

void SteadyScrollBar::ChangeAtOnce(const std::function<void()>& change) {
  changing_ = true;
  change();
  changing_ = false;
  sliderChange(SliderValueChange);
}

void SteadyScrollBar::sliderChange(SliderChange change) {
  // A change of range, value or step alters only the slider's look; when that is what the
  // bar last painted, there is nothing to repaint. A repaint already asked for shows the
  // current look anyway.
  if (changing_ || CurrentLook() == painted_) return;
  QScrollBar::sliderChange(change);
}

void SteadyScrollBar::paintEvent(QPaintEvent* event) {
  painted_ = CurrentLook();
  // Hovered or pressed parts are drawn as the base class knows them.
  if (underMouse() || isSliderDown()) {
    QScrollBar::paintEvent(event);
    return;
  }
  // Qt's raster engine hands a fill of more than about 96 rows of pixels to its thread pool,
  // waking several threads for a few hundred pixels. Drawn in bands of fewer rows, each into
  // an image of its own (the style sets clips of its own, so a clip would not hold it), the
  // bar looks the same and is painted on this thread alone.
  constexpr int kBand = 64;
  QStyleOptionSlider option;
  initStyleOption(&option);
  option.subControls = QStyle::SC_All;
  option.activeSubControls = QStyle::SC_None;
  const qreal ratio = devicePixelRatioF();
  const QRect dirty = event->rect();
  QPainter painter(this);
  for (int y = dirty.top(); y <= dirty.bottom(); y += kBand) {
    const QRect band(dirty.left(), y, dirty.width(), std::min(kBand, dirty.bottom() + 1 - y));
    QImage image((QSizeF(band.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter bandPainter(&image);
    bandPainter.translate(-band.topLeft());
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &bandPainter, this);
    bandPainter.end();
    painter.drawImage(band.topLeft(), image);
  }
}

}  // namespace gps::ui
