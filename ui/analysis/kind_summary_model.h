#pragma once
// The capture's sentences by kind: kind, count, wrong and missing checksums. Kinds appear
// in the order they were first seen; counts change in place as sentences arrive.

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

namespace gps::ui {

class CaptureMirror;

class KindSummaryModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kKind, kSource, kCount, kBad, kMissing, kColumns };

  KindSummaryModel(const CaptureMirror& mirror, QObject* parent = nullptr);

  void Sync();
  void Restart();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  void KeepCounts();

  const CaptureMirror& mirror_;
  int rows_ = 0;
  struct Counts {
    int32_t count = 0, bad = 0, missing = 0;
  };
  std::vector<Counts> counts_;  // each row's as last shown
};

}  // namespace gps::ui
