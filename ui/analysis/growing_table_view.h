// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A table over a list that only grows while it is shown, as a live capture's sentences do.
// Qt's table lays itself out and repaints every row in view whenever its row count changes;
// an append through Append repaints only the new rows that come into view, and the row
// numbers beside them are measured by the last one alone (RowNumberHeader), and the scroll bar
// repaints only when its slider moves (SteadyScrollBar).

#include <QTableView>
#include <functional>

namespace gps::ui {

class SteadyScrollBar;

class GrowingTableView : public QTableView {
  Q_OBJECT
 public:
  explicit GrowingTableView(QWidget* parent = nullptr);

  // Runs append, which only appends rows to the model, and lays the table out; then, when
  // follow, scrolls to its end.
  void Append(const std::function<void()>& append, bool follow);
  // Runs drop, which only removes rows from the model's front, and keeps in view the rows
  // that were (at the end, the end).
  void DropFront(const std::function<void()>& drop);

  void doItemsLayout() override;

 private:
  // Repaints shown (the rows or their numbers, which lie side by side) from the first appended
  // row down to its bottom.
  void UpdateFromAppended(QWidget* shown) const;

  int appendedFrom_ = -1;  // while Append runs, the first appended row; else -1
  SteadyScrollBar* bar_ = nullptr;
};

}  // namespace gps::ui
