// SPDX-License-Identifier: BSD-2-Clause
#include "ui/console/sent_history_model.h"

namespace gps::ui {

SentHistoryModel::SentHistoryModel(QObject* parent) : QAbstractTableModel(parent) {}

uint64_t SentHistoryModel::Add(const QString& time, const QString& sentence,
                               const QString& answer) {
  if (static_cast<int>(rows_.size()) >= kMaxRows) {
    beginRemoveRows({}, 0, 0);
    rows_.pop_front();
    endRemoveRows();
  }
  const int row = static_cast<int>(rows_.size());
  beginInsertRows({}, row, row);
  rows_.push_back({next_, time, sentence, answer});
  endInsertRows();
  return next_++;
}

void SentHistoryModel::SetAnswer(uint64_t sent, const QString& answer) {
  // Rows are numbered in order: the row of a number is found from the front's.
  if (rows_.empty() || sent < rows_.front().number || sent > rows_.back().number) return;
  const auto row = static_cast<int>(sent - rows_.front().number);
  rows_[static_cast<std::size_t>(row)].answer = answer;
  const QModelIndex cell = index(row, kAnswer);
  emit dataChanged(cell, cell, {Qt::DisplayRole});
}

QString SentHistoryModel::Text() const {
  QString text;
  for (const Row& r : rows_) {
    text +=
        r.time + QLatin1Char('\t') + r.sentence + QLatin1Char('\t') + r.answer + QLatin1Char('\n');
  }
  return text;
}

int SentHistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SentHistoryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant SentHistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()) ||
      (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
    return {};
  }
  const Row& r = rows_[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
    case kTime:
      return r.time;
    case kSentence:
      return r.sentence;
    case kAnswer:
      return r.answer;
    default:
      return {};
  }
}

QVariant SentHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  switch (section) {
    case kTime:
      return QStringLiteral("Время");
    case kSentence:
      return QStringLiteral("Отправлено");
    case kAnswer:
      return QStringLiteral("Ответ");
    default:
      return {};
  }
}

}  // namespace gps::ui
