#pragma once
// A scroll bar that repaints only when what it shows changes. A view that grows while it
// follows its end changes the range and value many times a second, while the slider moves by
// a pixel only now and then; painting the bar each time would cost more than the text.

#include <QRect>
#include <QScrollBar>

namespace gps::ui {

class SteadyScrollBar : public QScrollBar {
 public:
  explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // What a repaint would show: where the slider is and whether either end is reached.
  struct Look {
    QRect slider;
    bool atMinimum = false;
    bool atMaximum = false;
    bool operator==(const Look&) const = default;
  };
  Look CurrentLook() const;

  Look painted_;  // as of the last paint
};

}  // namespace gps::ui
