// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The satellites of the sky view as a table beside the sky plot: system, number, elevation,
// azimuth, C/N0 and whether the latest fix used them, one row a satellite.

#include <QAbstractTableModel>
#include <vector>

#include "core/sky_view.h"

namespace gps::ui {

class SkySatelliteModel : public QAbstractTableModel {
 public:
  enum Column { kSystem, kNumber, kElevation, kAzimuth, kSignal, kUsed, kColumnCount };

  explicit SkySatelliteModel(QObject* parent = nullptr);

  // The same satellites as before only change their values, so that the view keeps its place
  // and selection while a live sky moves; other satellites make the table anew.
  void Show(const std::vector<SkySatellite>& satellites);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  std::vector<SkySatellite> satellites_;
};

}  // namespace gps::ui
