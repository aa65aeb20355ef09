#include "growing_table_view.h"

#include <QScrollBar>
#include <algorithm>

#include "row_number_header.h"
#include "steady_scroll_bar.h"

namespace gps::ui {

GrowingTableView::GrowingTableView(QWidget* parent) : QTableView(parent) {
  setVerticalHeader(new RowNumberHeader(this));
  // Its range grows with every append; it repaints only when its slider moves.
  setVerticalScrollBar(bar_ = new SteadyScrollBar(Qt::Vertical, this));
}

void GrowingTableView::Append(const std::function<void()>& append, bool follow) {
  // A layout some other change posted runs first, repainting as it must; indexAt runs it.
  (void)indexAt(QPoint());
  bar_->ChangeAtOnce([&] {
    appendedFrom_ = model()->rowCount(rootIndex());
    append();
    // The layout the append posted, run now while it is known to be an append.
    if (follow) {
      scrollToBottom();
    } else {
      (void)indexAt(QPoint());
    }
    appendedFrom_ = -1;
  });
}

void GrowingTableView::doItemsLayout() {
  if (appendedFrom_ < 0) {
    QTableView::doItemsLayout();
    return;
  }
  // The base repaints the whole view; the rows above the appended ones have not changed.
  updateGeometries();
  const int top = std::max(rowViewportPosition(appendedFrom_), 0);
  if (top < viewport()->height()) {
    viewport()->update(0, top, viewport()->width(), viewport()->height() - top);
  }
}

}  // namespace gps::ui
