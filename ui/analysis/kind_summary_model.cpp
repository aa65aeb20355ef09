#include "kind_summary_model.h"

#include <tuple>

#include "capture_mirror.h"
#include "checksum_words.h"
#include "nmea_decode.h"

namespace gps::ui {

KindSummaryModel::KindSummaryModel(const CaptureMirror& mirror, QObject* parent)
    : MirrorTableModel(mirror, kColumns, parent) {
  connect(this, &QAbstractItemModel::modelReset, this, &KindSummaryModel::KeepCounts);
}

int KindSummaryModel::MirrorRows() const {
  return static_cast<int>(Mirror().Index().Kinds().size());
}

void KindSummaryModel::ShownRowsMayHaveChanged(int rows) {
  const auto& kinds = Mirror().Index().Kinds();
  // Only the counts that changed are repainted, each cell on its own: a change of several
  // cells at once repaints the header too.
  for (int row = 0; row < rows; ++row) {
    const nmea::KindCount& now = kinds[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(row) >= counts_.size()) break;
    Counts& shown = counts_[static_cast<std::size_t>(row)];
    for (const auto& [column, value, was] :
         {std::tuple{kCount, now.count, &shown.count}, std::tuple{kBad, now.bad, &shown.bad},
          std::tuple{kMissing, now.missing, &shown.missing}}) {
      if (value == *was) continue;
      *was = value;
      emit dataChanged(index(row, column), index(row, column));
    }
  }
  KeepCounts();  // the rows about to be added are shown with these
}

void KindSummaryModel::KeepCounts() {
  counts_.clear();
  for (const nmea::KindCount& k : Mirror().Index().Kinds())
    counts_.push_back({k.count, k.bad, k.missing});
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
