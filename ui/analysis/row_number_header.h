#pragma once
// The row numbers beside a long, growing list. Qt's own header measures two hundred of its
// sections each time rows are added, to find its width; this one measures the last row's
// number, the widest, once for each number of digits.

#include <QHeaderView>

namespace gps::ui {

class RowNumberHeader : public QHeaderView {
 public:
  explicit RowNumberHeader(QWidget* parent = nullptr) : QHeaderView(Qt::Vertical, parent) {}

  QSize sizeHint() const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  mutable int digits_ = 0;  // of the last row number measured; 0: measure again
  mutable QSize hint_;
};

}  // namespace gps::ui
