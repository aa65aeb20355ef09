// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A label whose text changes often, on a background of one colour: it fills its background
// with that colour itself, taken from what is drawn behind it, so that a new text repaints the
// label alone. Qt otherwise repaints every widget behind it first, up to the window (group
// box with its title, the page tabs' frame): most of what a new count cost. Its one line of
// plain text is drawn glyph by glyph (CharLooks), not laid out again for each new text.

#include <QLabel>

#include "ui/widgets/char_looks.h"

namespace gps::ui {

class BackedLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The colour behind the label, read from the window drawn without the label's background
  // where its text is not (it is to be aligned right).
  void TakeBackground();

  bool taking_ = false;
  CharLooks looks_;  // of the label's font
};

}  // namespace gps::ui
