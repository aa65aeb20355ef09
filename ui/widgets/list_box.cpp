// SPDX-License-Identifier: BSD-2-Clause
#include "ui/widgets/list_box.h"

#include <QStyledItemDelegate>

namespace gps::ui {

namespace {

class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  int height_;
};

}  // namespace

void SetItemHeight(QListWidget* list, int itemHeight) {
  list->setItemDelegate(new FixedHeightDelegate(itemHeight, list));
  list->setUniformItemSizes(true);
}

}  // namespace gps::ui
