// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/satellite_difference_model.h"

namespace gps::ui {

SatelliteDifferenceModel::SatelliteDifferenceModel(QObject* parent) : QAbstractTableModel(parent) {}

void SatelliteDifferenceModel::Show(const std::vector<SatelliteComparison>& satellites) {
  beginResetModel();
  rows_.clear();
  for (const SatelliteComparison& s : satellites) {
    rows_.push_back({QString::fromStdString(s.id), s.epochs, s.meanDifferenceDb});
  }
  endResetModel();
}

int SatelliteDifferenceModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SatelliteDifferenceModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant SatelliteDifferenceModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()) ||
      index.column() >= kColumns) {
    return {};
  }
  const Row& r = rows_[static_cast<std::size_t>(index.row())];
  if (role == Qt::TextAlignmentRole && index.column() != kSatellite) {
    return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kSatellite:
      return r.id;
    case kEpochs:
      return r.epochs;
    case kMeanDifference:
      return QString::number(r.mean, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
    default:
      return {};
  }
}

QVariant SatelliteDifferenceModel::headerData(int section, Qt::Orientation orientation,
                                              int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  switch (section) {
    case kSatellite:
      return QStringLiteral("Спутник");
    case kEpochs:
      return QStringLiteral("Общих секунд");
    case kMeanDifference:
      return QStringLiteral("C/N0 A − B, дБ (среднее)");
    default:
      return {};
  }
}

}  // namespace gps::ui
