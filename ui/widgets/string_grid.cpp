// SPDX-License-Identifier: BSD-2-Clause
#include "ui/widgets/string_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>

namespace gps::ui {

namespace {

// Paints the fixed cells as header sections and the others as ordinary cells. A fixed cell's
// tooltip is its whole text, which a narrow column may cut off.
class FixedCellsDelegate : public QStyledItemDelegate {
 public:
  explicit FixedCellsDelegate(StringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (!grid_->IsFixed(index.row(), index.column())) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionHeader header;
    header.rect = option.rect;
    header.palette = option.palette;
    header.fontMetrics = option.fontMetrics;
    header.state = QStyle::State_Raised | (option.state & QStyle::State_Enabled);
    header.text = index.data(Qt::DisplayRole).toString();
    header.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    painter->save();
    painter->setFont(option.font);
    style->drawControl(QStyle::CE_Header, &header, painter, option.widget);
    painter->restore();
  }

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (event != nullptr && event->type() == QEvent::ToolTip && index.isValid() &&
        grid_->IsFixed(index.row(), index.column())) {
      const QString text = index.data(Qt::DisplayRole).toString();
      if (!text.isEmpty()) {
        QToolTip::showText(event->globalPos(), text, view, option.rect);
        return true;
      }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }

 private:
  StringGrid* grid_;
};

}  // namespace

StringGrid::StringGrid(QWidget* parent) : StringGrid(0, 0, parent) {}

StringGrid::StringGrid(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setMinimumSectionSize(1);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setItemDelegate(new FixedCellsDelegate(this));
}

void StringGrid::SetFixedRows(int rows) {
  fixedRows_ = std::clamp(rows, 0, std::max(rowCount() - 1, 0));
  viewport()->update();
}

void StringGrid::SetFixedCols(int cols) {
  fixedCols_ = std::clamp(cols, 0, std::max(columnCount() - 1, 0));
  viewport()->update();
}

void StringGrid::SetRowCount(int rows) {
  rows = std::max(rows, 1);
  if (fixedRows_ >= rows) SetFixedRows(rows - 1);
  setRowCount(rows);
}

void StringGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
  // Fixed columns stay in view: following the current cell never scrolls sideways.
  const int left = horizontalScrollBar()->value();
  QTableWidget::scrollTo(index, hint);
  if (fixedCols_ > 0) horizontalScrollBar()->setValue(left);
}

void StringGrid::SetCell(int row, int col, const QString& text) {
  if (QTableWidgetItem* it = item(row, col); it != nullptr) {
    it->setText(text);
    return;
  }
  setItem(row, col, new QTableWidgetItem(text));
}

QString StringGrid::Cell(int row, int col) const {
  const QTableWidgetItem* it = item(row, col);
  return it != nullptr ? it->text() : QString();
}

}  // namespace gps::ui
