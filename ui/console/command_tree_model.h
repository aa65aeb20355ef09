// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The command library as a tree: a row for each receiver family, under it its commands, each
// with its Russian title and the sentence it sends.

#include <QAbstractItemModel>
#include <vector>

#include "core/command_library.h"

namespace gps::ui {

class CommandTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  enum Column { kTitle, kBody, kColumns };

  explicit CommandTreeModel(QObject* parent = nullptr);

  // The command a row shows, or nullptr for a family's row.
  const nmea::LibraryCommand* CommandAt(const QModelIndex& index) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Family {
    nmea::ReceiverFamily family;
    std::vector<const nmea::LibraryCommand*> commands;
  };
  std::vector<Family> families_;
};

}  // namespace gps::ui
