// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The decoded fields of one sentence: label, raw text, interpreted value.

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "core/nmea_decode.h"

namespace gps::ui {

class DecodedFieldsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kLabel, kRaw, kValue, kColumns };

  using QAbstractTableModel::QAbstractTableModel;

  void Show(const nmea::DecodedSentence& decoded);
  void Clear();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    QString label, raw, value;
    bool faulty = false;
  };
  std::vector<Row> rows_;
};

}  // namespace gps::ui
