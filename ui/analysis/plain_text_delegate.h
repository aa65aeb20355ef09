// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Item delegate for the analysis window's tables, whose cells hold one line of text and
// perhaps an icon. The style draws background, icon and focus as for any item. The text,
// receiver text and Russian words, is drawn glyph by glyph from each character's look
// (CharLooks), as the raw view draws it, rather than laid out and shaped on each paint (the
// style's item drawing lays it out three times: for its size, for eliding, for drawing); and
// the grid lines are filled rather than stroked pixel by pixel (the table's own grid is to be
// off). A live capture repaints rows four times a second, and those layouts and lines were
// most of what it cost.

#include <QStyledItemDelegate>

#include "ui/widgets/char_looks.h"

namespace gps::ui {

class PlainTextDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  // The style's size, wide enough for the glyphs as paint draws them and the grid line.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  mutable CharLooks looks_;  // of the items' font
};

}  // namespace gps::ui
