// SPDX-License-Identifier: BSD-2-Clause
#include "ui/console/command_tree_model.h"

#include "ui/support/utf8_text.h"

namespace gps::ui {

// A family's row has internal id 0; a command's row the number of its family plus one.
CommandTreeModel::CommandTreeModel(QObject* parent) : QAbstractItemModel(parent) {
  for (const nmea::LibraryCommand& command : nmea::CommandLibrary()) {
    if (families_.empty() || families_.back().family != command.family)
      families_.push_back({command.family, {}});
    families_.back().commands.push_back(&command);
  }
}

const nmea::LibraryCommand* CommandTreeModel::CommandAt(const QModelIndex& index) const {
  if (!index.isValid() || index.internalId() == 0) return nullptr;
  const auto& family = families_[index.internalId() - 1];
  return family.commands[static_cast<std::size_t>(index.row())];
}

QModelIndex CommandTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (!hasIndex(row, column, parent)) return {};
  if (!parent.isValid()) return createIndex(row, column, quintptr{0});
  return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex CommandTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == 0) return {};
  return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr{0});
}

int CommandTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(families_.size());
  if (parent.column() != 0 || parent.internalId() != 0) return 0;
  return static_cast<int>(families_[static_cast<std::size_t>(parent.row())].commands.size());
}

int CommandTreeModel::columnCount(const QModelIndex&) const {
  return kColumns;
}

QVariant CommandTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  const nmea::LibraryCommand* command = CommandAt(index);
  if (command == nullptr) {
    if (index.column() != kTitle) return {};
    return FromUtf8(nmea::FamilyName(families_[static_cast<std::size_t>(index.row())].family));
  }
  if (role == Qt::ToolTipRole) return FromUtf8(command->description);
  return FromUtf8(index.column() == kTitle ? command->title : command->body);
}

QVariant CommandTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  if (section == kTitle) return QStringLiteral("Команда");
  if (section == kBody) return QStringLiteral("Предложение");
  return {};
}

}  // namespace gps::ui
