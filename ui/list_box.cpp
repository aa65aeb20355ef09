#include "list_box.h"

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

QListWidget* NewListBox(int itemHeight, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setItemDelegate(new FixedHeightDelegate(itemHeight, list));
  list->setUniformItemSizes(true);
  return list;
}

}  // namespace gps::ui
