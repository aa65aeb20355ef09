// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The satellites two compared captures both hear, one row each: its id, the common epochs in
// which both gave its C/N0, and the mean difference A - B in dB.

#include <QAbstractTableModel>
#include <vector>

#include "core/capture_compare.h"

namespace gps::ui {

class SatelliteDifferenceModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kSatellite, kEpochs, kMeanDifference, kColumns };

  explicit SatelliteDifferenceModel(QObject* parent = nullptr);

  void Show(const std::vector<SatelliteComparison>& satellites);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    QString id;
    qulonglong epochs = 0;
    double mean = 0;
  };
  std::vector<Row> rows_;
};

}  // namespace gps::ui
