// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Keeps a self-sizing label clear of the control to its right.

#include <QObject>

class QLabel;
class QWidget;

namespace gps::ui {

// Whenever the label takes a new width, a text that would run under `neighbour` is drawn with
// its letters slightly closer together (at most half a pixel each), so every character stays
// visible; texts that fit keep the label's ordinary spacing. Place, family and size stay.
class LabelFit : public QObject {
  Q_OBJECT
 public:
  LabelFit(QLabel* label, const QWidget* neighbour);

  // The widest the label may be: up to the neighbour's left edge.
  int RoomWidth() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fit();

  QLabel* label_;
  const QWidget* neighbour_;
  bool fitting_ = false;
};

}  // namespace gps::ui
