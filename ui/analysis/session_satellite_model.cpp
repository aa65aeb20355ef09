// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/session_satellite_model.h"

#include "ui/support/decimal_text.h"

namespace gps::ui {

SessionSatelliteModel::SessionSatelliteModel(QObject* parent) : QAbstractTableModel(parent) {}

void SessionSatelliteModel::Set(const std::vector<SatelliteStats>& satellites) {
  std::vector<Row> rows;
  rows.reserve(satellites.size());
  for (const SatelliteStats& s : satellites) {
    rows.push_back({QString::fromStdString(s.Id()), s.epochsInView, s.epochsUsed, s.epochsWithCnr,
                    s.MeanCnr(), s.cnrMin, s.cnrMax});
  }
  const bool sameList = rows.size() == rows_.size() &&
                        std::equal(rows.begin(), rows.end(), rows_.begin(),
                                   [](const Row& a, const Row& b) { return a.id == b.id; });
  if (!sameList) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    return;
  }
  rows_ = std::move(rows);
  if (!rows_.empty()) {
    emit dataChanged(index(0, kInView), index(rowCount() - 1, kColumns - 1), {Qt::DisplayRole});
  }
}

int SessionSatelliteModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SessionSatelliteModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant SessionSatelliteModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  if (role == Qt::TextAlignmentRole) {
    return index.column() == kSatellite ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                        : QVariant(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole) return {};
  const bool heard = row.withCnr > 0;
  switch (index.column()) {
    case kSatellite:
      return row.id;
    case kInView:
      return row.inView;
    case kUsed:
      return row.used;
    case kMeanCnr:
      return heard ? DecimalQText(row.meanCnr, 1) : QStringLiteral("—");
    case kMinCnr:
      return heard ? DecimalQText(row.minCnr, 0) : QStringLiteral("—");
    case kMaxCnr:
      return heard ? DecimalQText(row.maxCnr, 0) : QStringLiteral("—");
    default:
      return {};
  }
}

QVariant SessionSatelliteModel::headerData(int section, Qt::Orientation orientation,
                                           int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kSatellite:
      return QStringLiteral("Спутник");
    case kInView:
      return QStringLiteral("Эпох в обзоре");
    case kUsed:
      return QStringLiteral("Эпох в решении");
    case kMeanCnr:
      return QStringLiteral("C/N0 среднее, дБ·Гц");
    case kMinCnr:
      return QStringLiteral("наименьшее");
    case kMaxCnr:
      return QStringLiteral("наибольшее");
    default:
      return {};
  }
}

}  // namespace gps::ui
