// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/checksum_steps_model.h"

#include "core/nmea_sentence.h"

namespace gps::ui {
namespace {

// A character as it can be shown: itself when printable, else its code in words.
QString Shown(char c) {
  const auto b = static_cast<uint8_t>(c);
  if (b == ' ') return QStringLiteral("пробел");
  if (b < 0x20 || b > 0x7E)
    return QStringLiteral("байт %1").arg(QString::fromStdString(nmea::HexByte(b)));
  return QString(QLatin1Char(c));
}

}  // namespace

ChecksumStepsModel::ChecksumStepsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ChecksumStepsModel::Show(std::vector<nmea::ChecksumStep> steps) {
  beginResetModel();
  steps_ = std::move(steps);
  endResetModel();
}

int ChecksumStepsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(steps_.size());
}

int ChecksumStepsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant ChecksumStepsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(steps_.size()) ||
      index.column() >= kColumns) {
    return {};
  }
  const nmea::ChecksumStep& s = steps_[static_cast<std::size_t>(index.row())];
  if (role == Qt::TextAlignmentRole && index.column() != kCharacter) {
    return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kColumn:
      return static_cast<qulonglong>(s.column);
    case kCharacter:
      return Shown(s.character);
    case kCode:
      return QString::fromStdString(nmea::HexByte(s.code));
    case kRunning:
      return QString::fromStdString(nmea::HexByte(s.running));
    default:
      return {};
  }
}

QVariant ChecksumStepsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  switch (section) {
    case kColumn:
      return QStringLiteral("Позиция");
    case kCharacter:
      return QStringLiteral("Знак");
    case kCode:
      return QStringLiteral("Код (hex)");
    case kRunning:
      return QStringLiteral("XOR до него (hex)");
    default:
      return {};
  }
}

}  // namespace gps::ui
