#include "row_number_header.h"

#include <QEvent>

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

}  // namespace gps::ui
