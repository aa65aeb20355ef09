// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A scroll bar that repaints only when what it shows changes. A view that grows while it
// follows its end changes the range and value many times a second, while the slider moves by
// a pixel only now and then; painting the bar each time would cost more than the text.

#include <QRect>
#include <QScrollBar>
#include <functional>

namespace gps::ui {

class SteadyScrollBar : public QScrollBar {
 public:
  explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  // Range and value as one change, so that a bar that follows a growing end never shows the
  // end as left for a moment (which would repaint it each time).
  void SetRangeAndValue(int minimum, int maximum, int value);
  // Runs change, which may set range and value any number of times (as an item view does when
  // rows are added and it scrolls to them), as one change of the same kind.
  void ChangeAtOnce(const std::function<void()>& change);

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
  bool changing_ = false;
};

}  // namespace gps::ui
