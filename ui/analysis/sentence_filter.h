// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Narrows the sentence list to one kind, to faulty checksums, or both.

#include <QSortFilterProxyModel>

namespace gps::ui {

class SentenceFilter : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  static constexpr int kAnyKind = -1;
  void SetKind(int kind);  // an index into the capture's kinds, or kAnyKind
  void SetFaultyOnly(bool on);
  // No kind and no checksum narrows the list: the sentences sent show too.
  bool PassesEveryKind() const { return kind_ == kAnyKind && !faultyOnly_; }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

 private:
  int kind_ = kAnyKind;
  bool faultyOnly_ = false;
};

}  // namespace gps::ui
