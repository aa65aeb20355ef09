// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The row numbers beside a long, growing list. Qt's own header measures two hundred of its
// sections each time rows are added, to find its width; this one measures the last row's
// number, the widest, once for each number of digits. The style draws each section, and the
// number on it is drawn glyph by glyph (CharLooks) rather than laid out for each section.

#include <QHeaderView>

#include "ui/widgets/char_looks.h"

namespace gps::ui {

class RowNumberHeader : public QHeaderView {
 public:
  explicit RowNumberHeader(QWidget* parent = nullptr) : QHeaderView(Qt::Vertical, parent) {}

  QSize sizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

 private:
  mutable int digits_ = 0;  // of the last row number measured; 0: measure again
  mutable QSize hint_;
  mutable bool withoutText_ = false;  // while the style draws a section for paintSection
  mutable CharLooks looks_;
};

}  // namespace gps::ui
