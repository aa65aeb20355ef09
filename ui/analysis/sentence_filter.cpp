// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/sentence_filter.h"

#include "ui/analysis/sentence_list_model.h"

namespace gps::ui {

void SentenceFilter::SetKind(int kind) {
  if (kind == kind_) return;
  kind_ = kind;
  invalidateRowsFilter();
}

void SentenceFilter::SetFaultyOnly(bool on) {
  if (on == faultyOnly_) return;
  faultyOnly_ = on;
  invalidateRowsFilter();
}

bool SentenceFilter::filterAcceptsRow(int row, const QModelIndex& parent) const {
  const QModelIndex i = sourceModel()->index(row, 0, parent);
  if (kind_ != kAnyKind && i.data(SentenceListModel::KindRole).toInt() != kind_) return false;
  return !faultyOnly_ || i.data(SentenceListModel::FaultyRole).toBool();
}

}  // namespace gps::ui
