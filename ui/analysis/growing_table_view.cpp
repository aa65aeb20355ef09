// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/growing_table_view.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "ui/analysis/row_number_header.h"
#include "ui/widgets/steady_scroll_bar.h"

namespace gps::ui {

GrowingTableView::GrowingTableView(QWidget* parent) : QTableView(parent) {
  setVerticalHeader(new RowNumberHeader(this));
  // Scrolled by pixels, the view at its end stays where it is while rows are added below it;
  // scrolled by rows, it would move up to the last whole row first, without a repaint.
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Its range grows with every append; it repaints only when its slider moves.
  setVerticalScrollBar(bar_ = new SteadyScrollBar(Qt::Vertical, this));
}

void GrowingTableView::Append(const std::function<void()>& append, bool follow) {
  // A layout some other change posted runs first, repainting as it must.
  executeDelayedItemsLayout();
  bar_->ChangeAtOnce([&] {
    appendedFrom_ = model()->rowCount(rootIndex());
    // The row numbers' header repaints all of itself when sections are added; while the rows
    // are added and laid out it takes no repaint, and then repaints the new rows' numbers in
    // view (below, as the rows do), or those a scroll brings into view.
    QWidget* numbers = verticalHeader()->viewport();
    const bool numbersShown = numbers->updatesEnabled();
    const int offset = verticalHeader()->offset();
    numbers->setAttribute(Qt::WA_UpdatesDisabled, true);
    append();
    executeDelayedItemsLayout();  // the layout the append posted, run while it is known as one
    numbers->setAttribute(Qt::WA_UpdatesDisabled, !numbersShown);
    if (verticalHeader()->offset() != offset) {
      // The layout moved what is shown without scrolling it: all of it is repainted.
      numbers->update();
      viewport()->update();
    } else if (model()->rowCount(rootIndex()) > appendedFrom_) {
      UpdateFromAppended(numbers);
    }
    if (follow) scrollToBottom();
    appendedFrom_ = -1;
  });
}

void GrowingTableView::DropFront(const std::function<void()>& drop) {
  executeDelayedItemsLayout();
  QScrollBar* bar = verticalScrollBar();
  const bool atEnd = bar->value() == bar->maximum();
  const int value = bar->value();
  const int rows = model()->rowCount(rootIndex());
  drop();
  executeDelayedItemsLayout();
  if (atEnd) {
    scrollToBottom();
  } else {
    // The rows above moved up by what went; so does the view.
    const int gone = rows - model()->rowCount(rootIndex());
    bar->setValue(std::max(0, value - gone * verticalHeader()->defaultSectionSize()));
  }
}

void GrowingTableView::doItemsLayout() {
  if (appendedFrom_ < 0) {
    QTableView::doItemsLayout();
    return;
  }
  // The base repaints the whole view; the rows above the appended ones have not changed.
  updateGeometries();
  UpdateFromAppended(viewport());
}

void GrowingTableView::UpdateFromAppended(QWidget* shown) const {
  const int top = std::max(rowViewportPosition(appendedFrom_), 0);
  if (top < shown->height()) shown->update(0, top, shown->width(), shown->height() - top);
}

}  // namespace gps::ui
