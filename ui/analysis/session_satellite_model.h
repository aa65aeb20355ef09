// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The satellites of the session: each one's epochs in view and in the solution, and its C/N0.
// Rows are the satellites by system and number; a new look changes them in place while the
// same satellites are heard, and resets the rows only when the list itself changed.

#include <QAbstractTableModel>
#include <vector>

#include "core/session_stats.h"

namespace gps::ui {

class SessionSatelliteModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kSatellite, kInView, kUsed, kMeanCnr, kMinCnr, kMaxCnr, kColumns };

  explicit SessionSatelliteModel(QObject* parent = nullptr);
  void Set(const std::vector<SatelliteStats>& satellites);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    QString id;
    qulonglong inView = 0, used = 0, withCnr = 0;
    double meanCnr = 0, minCnr = 0, maxCnr = 0;
  };
  std::vector<Row> rows_;
};

}  // namespace gps::ui
