#pragma once
// The capture's sentences by kind: kind, count, wrong and missing checksums. Kinds appear
// in the order they were first seen; counts change in place as sentences arrive.

#include "mirror_table_model.h"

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
};

}  // namespace gps::ui
