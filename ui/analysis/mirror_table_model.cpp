// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/mirror_table_model.h"

namespace gps::ui {

MirrorTableModel::MirrorTableModel(const CaptureMirror& mirror, int columns, QObject* parent)
    : QAbstractTableModel(parent), mirror_(mirror), columns_(columns) {}

void MirrorTableModel::Sync() {
  ShownRowsMayHaveChanged(rows_);
  const int now = MirrorRows();
  if (now <= rows_) return;
  beginInsertRows({}, rows_, now - 1);
  rows_ = now;
  endInsertRows();
}

void MirrorTableModel::BeginRestart() {
  beginResetModel();
}

void MirrorTableModel::EndRestart() {
  rows_ = MirrorRows();
  endResetModel();
}

int MirrorTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int MirrorTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_;
}

bool MirrorTableModel::Shows(const QModelIndex& index) const {
  return index.isValid() && index.row() < rows_;
}

}  // namespace gps::ui
