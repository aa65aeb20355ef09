#include "kind_summary_model.h"

#include <tuple>

#include "capture_mirror.h"
#include "checksum_words.h"
#include "nmea_decode.h"

namespace gps::ui {

KindSummaryModel::KindSummaryModel(const CaptureMirror& mirror, QObject* parent)
    : QAbstractTableModel(parent), mirror_(mirror) {}

void KindSummaryModel::Sync() {
  const auto& kinds = mirror_.Index().Kinds();
  // Only the counts that changed are repainted, each cell on its own: a change of several
  // cells at once repaints the header too.
  for (int row = 0; row < rows_; ++row) {
    const nmea::KindCount& now = kinds[static_cast<std::size_t>(row)];
    Counts& shown = counts_[static_cast<std::size_t>(row)];
    for (const auto& [column, value, was] :
         {std::tuple{kCount, now.count, &shown.count}, std::tuple{kBad, now.bad, &shown.bad},
          std::tuple{kMissing, now.missing, &shown.missing}}) {
      if (value == *was) continue;
      *was = value;
      emit dataChanged(index(row, column), index(row, column));
    }
  }
  const int now = static_cast<int>(kinds.size());
  if (now <= rows_) return;
  beginInsertRows({}, rows_, now - 1);
  rows_ = now;
  KeepCounts();
  endInsertRows();
}

void KindSummaryModel::Restart() {
  beginResetModel();
  rows_ = static_cast<int>(mirror_.Index().Kinds().size());
  KeepCounts();
  endResetModel();
}

void KindSummaryModel::KeepCounts() {
  counts_.clear();
  for (const nmea::KindCount& k : mirror_.Index().Kinds())
    counts_.push_back({k.count, k.bad, k.missing});
}

int KindSummaryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int KindSummaryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant KindSummaryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_) return {};
  const nmea::KindCount& k = mirror_.Index().Kinds()[static_cast<std::size_t>(index.row())];
  const bool faulty = k.bad > 0 || k.missing > 0;
  if (role == Qt::DecorationRole && index.column() == kKind && faulty) return FaultIcon();
  if (role == Qt::TextAlignmentRole && index.column() >= kCount) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  switch (index.column()) {
    case kKind:
      return QString::fromStdString(k.kind);
    case kSource: {
      const std::string text = "$" + k.kind;
      const auto s = nmea::ParseSentence(text);
      return s ? QString::fromUtf8(nmea::TalkerName(s->talker)) : QString();
    }
    case kCount:
      return k.count;
    case kBad:
      return k.bad;
    case kMissing:
      return k.missing;
    default:
      return {};
  }
}

QVariant KindSummaryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  switch (section) {
    case kKind:
      return QStringLiteral("Вид");
    case kSource:
      return QStringLiteral("Источник");
    case kCount:
      return QStringLiteral("Количество");
    case kBad:
      return QStringLiteral("Неверная сумма");
    case kMissing:
      return QStringLiteral("Без суммы");
    default:
      return {};
  }
}

}  // namespace gps::ui
