// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/kind_summary_model.h"

#include <tuple>

#include "core/nmea_decode.h"
#include "ui/analysis/capture_mirror.h"
#include "ui/analysis/checksum_words.h"

namespace gps::ui {

KindSummaryModel::KindSummaryModel(const CaptureMirror& mirror, QObject* parent)
    : MirrorTableModel(mirror, kColumns, parent) {
  connect(this, &QAbstractItemModel::modelReset, this, [this] { KeepCounts(0); });
}

int KindSummaryModel::MirrorRows() const {
  return static_cast<int>(Mirror().Index().Kinds().size());
}

void KindSummaryModel::ShownRowsMayHaveChanged(int rows) {
  const auto& kinds = Mirror().Index().Kinds();
  // Only the counts that changed are repainted, each cell on its own: a change of several
  // cells at once repaints the header too. counts_ holds every shown row (KeepCounts).
  for (int row = 0; row < rows; ++row) {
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
  KeepCounts(static_cast<std::size_t>(rows));  // the rows about to be added are shown with these
}

void KindSummaryModel::KeepCounts(std::size_t from) {
  const auto& kinds = Mirror().Index().Kinds();
  counts_.resize(from);
  for (std::size_t row = from; row < kinds.size(); ++row)
    counts_.push_back({kinds[row].count, kinds[row].bad, kinds[row].missing});
}

QVariant KindSummaryModel::data(const QModelIndex& index, int role) const {
  if (!Shows(index)) return {};
  const nmea::KindCount& k = Mirror().Index().Kinds()[static_cast<std::size_t>(index.row())];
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
