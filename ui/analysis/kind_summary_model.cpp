#include "kind_summary_model.h"

#include "capture_mirror.h"
#include "checksum_words.h"
#include "nmea_decode.h"

namespace gps::ui {

KindSummaryModel::KindSummaryModel(const CaptureMirror& mirror, QObject* parent)
    : MirrorTableModel(mirror, kColumns, parent) {}

int KindSummaryModel::MirrorRows() const {
  return static_cast<int>(Mirror().Index().Kinds().size());
}

void KindSummaryModel::ShownRowsMayHaveChanged(int rows) {
  if (rows > 0) emit dataChanged(index(0, kCount), index(rows - 1, kMissing));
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
