// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The capture's sentences by kind: kind, count, wrong and missing checksums. Kinds appear
// in the order they were first seen; counts change in place as sentences arrive.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/analysis/mirror_table_model.h"

namespace gps::ui {

class KindSummaryModel : public MirrorTableModel {
  Q_OBJECT
 public:
  enum Column { kKind, kSource, kCount, kBad, kMissing, kColumns };

  KindSummaryModel(const CaptureMirror& mirror, QObject* parent = nullptr);

  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  int MirrorRows() const override;
  // The counts of kinds already shown grow as their sentences arrive.
  void ShownRowsMayHaveChanged(int rows) override;
  // Keeps the counts of row `from` and those after it as the views are told of them: the rows
  // a sync adds (those before are kept as they change) or, from 0, all after a reset. So
  // counts_ has an entry for every row shown.
  void KeepCounts(std::size_t from);

  struct Counts {
    int32_t count = 0, bad = 0, missing = 0;
  };
  std::vector<Counts> counts_;  // each row's as last shown
};

}  // namespace gps::ui
