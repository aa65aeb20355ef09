// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The comparison over time, drawn: above, the C/N0 difference A - B of each satellite both
// hear, one line a satellite named at its end (not by colour alone); below, the distance
// between the two fixes. Time runs left to right over the common seconds.

#include <QWidget>
#include <utility>
#include <vector>

#include "core/capture_compare.h"

namespace gps::ui {

class DifferencePlot : public QWidget {
  Q_OBJECT
 public:
  explicit DifferencePlot(const CaptureComparison& comparison, QWidget* parent = nullptr);

  QSize sizeHint() const override { return {600, 320}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Line {
    QString id;
    std::vector<std::pair<int64_t, double>> points;
  };
  std::vector<Line> satellites_;
  std::vector<std::pair<int64_t, double>> distance_;
  int64_t firstMs_ = 0, lastMs_ = 0;
};

}  // namespace gps::ui
