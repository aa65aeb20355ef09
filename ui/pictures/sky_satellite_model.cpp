// SPDX-License-Identifier: BSD-2-Clause
#include "ui/pictures/sky_satellite_model.h"

#include <algorithm>
#include <utility>

#include "ui/pictures/picture_marks.h"

namespace gps::ui {

namespace {

QVariant Whole(const std::optional<int>& value) {
  if (!value) return QStringLiteral("—");
  return QString::number(*value);
}

bool SameSatellites(const std::vector<SkySatellite>& a, const std::vector<SkySatellite>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const SkySatellite& x, const SkySatellite& y) {
                      return x.system == y.system && x.prn == y.prn;
                    });
}

}  // namespace

SkySatelliteModel::SkySatelliteModel(QObject* parent) : QAbstractTableModel(parent) {}

void SkySatelliteModel::Show(const std::vector<SkySatellite>& satellites) {
  if (satellites == satellites_) return;
  if (SameSatellites(satellites, satellites_)) {
    // Each changed value is told alone, so that the view repaints only its cell; a live sky
    // changes a few signals and angles an epoch.
    const std::vector<SkySatellite> before = std::exchange(satellites_, satellites);
    for (std::size_t row = 0; row < before.size(); ++row) {
      const SkySatellite& was = before[row];
      const SkySatellite& is = satellites_[row];
      const bool changed[kColumnCount] = {false,
                                          false,
                                          was.elevation != is.elevation,
                                          was.azimuth != is.azimuth,
                                          was.snr != is.snr,
                                          was.used != is.used};
      for (int column = 0; column < kColumnCount; ++column) {
        if (!changed[column]) continue;
        const QModelIndex cell = index(static_cast<int>(row), column);
        emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::AccessibleTextRole});
      }
    }
    return;
  }
  beginResetModel();
  satellites_ = satellites;
  endResetModel();
}

int SkySatelliteModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(satellites_.size());
}

int SkySatelliteModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant SkySatelliteModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const SkySatellite& s = satellites_[static_cast<std::size_t>(index.row())];
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(index.column() == kSystem || index.column() == kUsed
                                   ? Qt::AlignLeft | Qt::AlignVCenter
                                   : Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  switch (index.column()) {
    case kSystem:
      return SystemName(s.system);
    case kNumber:
      return s.prn;
    case kElevation:
      return Whole(s.elevation);
    case kAzimuth:
      return Whole(s.azimuth);
    case kSignal:
      return Whole(s.snr);
    case kUsed:
      return s.used ? QStringLiteral("да") : QStringLiteral("нет");
    default:
      return {};
  }
}

QVariant SkySatelliteModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  // Short titles keep the table narrow beside the plot; the full ones are the tips and what a
  // screen reader says.
  static const char* const kShort[] = {"Система",  "№",           "Возв., °",
                                       "Азим., °", "C/N0, дБ·Гц", "В решении"};
  static const char* const kFull[] = {"Система",   "Номер",       "Возвышение, °",
                                      "Азимут, °", "C/N0, дБ·Гц", "В решении"};
  if (role == Qt::DisplayRole) return QString::fromUtf8(kShort[section]);
  if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
    return QString::fromUtf8(kFull[section]);
  }
  return {};
}

}  // namespace gps::ui
