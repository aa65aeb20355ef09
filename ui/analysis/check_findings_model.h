// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The findings of the checks over the capture, one row each, in the order found: line,
// severity, rule, the lines of the sentences it was compared with, and what was found.
// Findings that only grow keep the rows already shown; any other change resets the model.

#include <QAbstractTableModel>
#include <vector>

#include "core/sentence_checks.h"

namespace gps::ui {

class CheckFindingsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kLine, kSeverity, kRule, kRelated, kMessage, kColumns };

  explicit CheckFindingsModel(QObject* parent = nullptr);

  // The findings anew; rows already shown stay when findings begins with them.
  void Show(std::vector<nmea::Finding> findings);
  const nmea::Finding* At(int row) const;
  int Errors() const { return errors_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<nmea::Finding> findings_;
  int errors_ = 0;
};

}  // namespace gps::ui
