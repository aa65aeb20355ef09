#include "steady_scroll_bar.h"

#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace gps::ui {

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

SteadyScrollBar::Look SteadyScrollBar::CurrentLook() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
          value() <= minimum(), value() >= maximum()};
}

void SteadyScrollBar::sliderChange(SliderChange change) {
  // A change of range, value or step alters only the slider's look; when that is what the
  // bar last painted, there is nothing to repaint. A repaint already asked for shows the
  // current look anyway.
  if (CurrentLook() == painted_) return;
  QScrollBar::sliderChange(change);
}

void SteadyScrollBar::paintEvent(QPaintEvent* event) {
  painted_ = CurrentLook();
  QScrollBar::paintEvent(event);
}

}  // namespace gps::ui
