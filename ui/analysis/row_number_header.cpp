// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/row_number_header.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace gps::ui {

QSize RowNumberHeader::sizeHint() const {
  const int last = count() - 1;
  if (last < 0) return QHeaderView::sizeHint();
  const auto digits =
      static_cast<int>(model()->headerData(logicalIndex(last), orientation()).toString().size());
  if (digits != digits_) {
    hint_ = sectionSizeFromContents(logicalIndex(last));
    digits_ = digits;
  }
  return hint_;
}

void RowNumberHeader::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) digits_ = 0;
  QHeaderView::changeEvent(event);
}

void RowNumberHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
  QHeaderView::initStyleOptionForIndex(option, logicalIndex);
  if (withoutText_) option->text.clear();
}

void RowNumberHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) return;
  withoutText_ = true;
  painter->save();  // the style leaves the clip of the section behind it
  QHeaderView::paintSection(painter, rect, logicalIndex);
  painter->restore();
  withoutText_ = false;
  // The number where the style puts a section's text, in its colour.
  QStyleOptionHeader option;
  initStyleOption(&option);
  QHeaderView::initStyleOptionForIndex(&option, logicalIndex);
  option.rect = rect;
  if (option.text.isEmpty()) return;
  looks_.Use(painter->font());
  painter->save();
  painter->setPen(option.palette.color(QPalette::ButtonText));
  const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
  const bool drawn = (option.state & QStyle::State_On) == 0 &&
                     looks_.DrawLine(*painter, label, option.textAlignment, option.text);
  painter->restore();
  if (!drawn) QHeaderView::paintSection(painter, rect, logicalIndex);
}

}  // namespace gps::ui
