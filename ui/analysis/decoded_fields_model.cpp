// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/decoded_fields_model.h"

#include "core/cp1251.h"
#include "ui/analysis/checksum_words.h"

namespace gps::ui {

void DecodedFieldsModel::Show(const nmea::DecodedSentence& decoded) {
  beginResetModel();
  rows_.clear();
  for (const nmea::DecodedField& f : decoded.fields) {
    // The raw text is captured bytes in the store's code page; labels and values are UTF-8.
    const QString raw = QString::fromStdString(
        Cp1251ToUtf8({reinterpret_cast<const uint8_t*>(f.raw.data()), f.raw.size()}));
    rows_.push_back({QString::fromUtf8(f.label.data(), static_cast<qsizetype>(f.label.size())), raw,
                     QString::fromStdString(f.value), f.faulty});
  }
  endResetModel();
}

void DecodedFieldsModel::Clear() {
  beginResetModel();
  rows_.clear();
  endResetModel();
}

int DecodedFieldsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DecodedFieldsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant DecodedFieldsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& r = rows_[static_cast<std::size_t>(index.row())];
  if (role == Qt::DecorationRole && index.column() == kValue && r.faulty) return FaultIcon();
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  switch (index.column()) {
    case kLabel:
      return r.label;
    case kRaw:
      return r.raw;
    case kValue:
      return r.value;
    default:
      return {};
  }
}

QVariant DecodedFieldsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section;
  switch (section) {
    case kLabel:
      return QStringLiteral("Поле");
    case kRaw:
      return QStringLiteral("В строке");
    case kValue:
      return QStringLiteral("Значение");
    default:
      return {};
  }
}

}  // namespace gps::ui
