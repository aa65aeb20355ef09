// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A wrapped label whose text changes often, as a live figure's does. A QLabel asks its
// parent's layout to lay out again with every new text, and the request climbs to the window:
// a tab widget then repaints itself whole. This one holds its label in a widget without a
// layout, so the request ends there, and asks for a new layout only when the text needs
// another height at its width, or another least size.

#include <QWidget>

class QLabel;

namespace gps::ui {

class SteadyLabel : public QWidget {
  Q_OBJECT
 public:
  explicit SteadyLabel(QWidget* parent = nullptr);

  void SetText(const QString& text);
  QString Text() const;
  // The label itself: for its buddy, its text interaction, its accessible name.
  QLabel* Label() const { return label_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* label_;
  // The label's height at heightWidth_, as last worked out (a text's layout costs).
  int height_ = 0;
  int heightWidth_ = -1;
};

}  // namespace gps::ui
