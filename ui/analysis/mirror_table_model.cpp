// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/mirror_table_model.h"

#include <algorithm>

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

void MirrorTableModel::BeginDropFront(int rows) {
  dropping_ = std::min(rows, rows_);
  if (dropping_ > 0) beginRemoveRows({}, 0, dropping_ - 1);
}

void MirrorTableModel::EndDropFront() {
  if (dropping_ == 0) return;
  rows_ -= dropping_;
  dropping_ = 0;
  endRemoveRows();
}

int MirrorTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int MirrorTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : columns_;
}

bool MirrorTableModel::Shows(const QModelIndex& index) const {
  // While a drop is under way the mirror may already hold fewer rows than are shown.
  return index.isValid() && index.row() < std::min(rows_, MirrorRows());
}

}  // namespace gps::ui
