// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The checksum of the selected sentence worked out, one row a character between the lead and
// "*": its column, the character, its code and the XOR so far.

#include <QAbstractTableModel>

#include "core/checksum_explain.h"

namespace gps::ui {

class ChecksumStepsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kColumn, kCharacter, kCode, kRunning, kColumns };

  explicit ChecksumStepsModel(QObject* parent = nullptr);

  void Show(std::vector<nmea::ChecksumStep> steps);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<nmea::ChecksumStep> steps_;
};

}  // namespace gps::ui
