// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A receiver's passport (core/receiver_passport) as rows of a property and its value, in
// Russian: talkers and systems, each kind with its rate, the signs of the NMEA version, the
// update rate and the load of the line at the usual speeds.

#include <QAbstractTableModel>
#include <QString>
#include <utility>
#include <vector>

#include "core/receiver_passport.h"

namespace gps::ui {

class PassportModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kProperty, kValue, kColumns };

  explicit PassportModel(QObject* parent = nullptr);

  // Resets the rows only when the text of one changed.
  void Show(const ReceiverPassport& passport);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<std::pair<QString, QString>> rows_;
};

// The rows a passport shows.
std::vector<std::pair<QString, QString>> PassportRows(const ReceiverPassport& passport);

}  // namespace gps::ui
