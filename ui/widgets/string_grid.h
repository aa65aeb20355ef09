// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A text grid with fixed leading rows and columns drawn like header cells; a fixed cell shows
// its whole text as a tooltip.

#include <QTableWidget>

namespace gps::ui {

class StringGrid : public QTableWidget {
  Q_OBJECT
 public:
  explicit StringGrid(QWidget* parent = nullptr);
  StringGrid(int rows, int columns, QWidget* parent = nullptr);

  int FixedRows() const { return fixedRows_; }
  int FixedCols() const { return fixedCols_; }
  void SetFixedRows(int rows);
  void SetFixedCols(int cols);

  // Fixed rows always leave at least one ordinary row, so shrinking to one row drops them.
  // Rows that go away lose their texts.
  void SetRowCount(int rows);

  // Sets the text of a cell, creating its item when needed.
  void SetCell(int row, int col, const QString& text);
  QString Cell(int row, int col) const;

  bool IsFixed(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }

  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 private:
  int fixedRows_ = 0;
  int fixedCols_ = 0;
};

}  // namespace gps::ui
