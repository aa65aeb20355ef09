// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/sentence_list_model.h"

#include <QApplication>
#include <QStyle>

#include "core/cp1251.h"
#include "ui/analysis/capture_mirror.h"
#include "ui/analysis/checksum_words.h"

namespace gps::ui {

SentenceListModel::SentenceListModel(const CaptureMirror& mirror, QObject* parent)
    : MirrorTableModel(mirror, kColumns, parent) {}

int SentenceListModel::MirrorRows() const {
  return static_cast<int>(Mirror().Index().Sentences().size());
}

QVariant SentenceListModel::data(const QModelIndex& index, int role) const {
  if (!Shows(index)) return {};
  const auto& s = Mirror().Index().Sentences()[static_cast<std::size_t>(index.row())];
  const bool faulty = s.checksum != nmea::ChecksumState::Good;
  if (role == KindRole) return s.kind;
  if (role == FaultyRole) return faulty;
  if (role == Qt::DecorationRole && index.column() == kChecksum && faulty) return FaultIcon();
  if (role == Qt::TextAlignmentRole && index.column() == kOffset) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole) {
    return {};
  }
  switch (index.column()) {
    case kOffset:  // in the capture, so that it stays as older bytes go
      return QVariant::fromValue<qulonglong>(Mirror().Begin() + static_cast<uint64_t>(s.offset));
    case kKind:
      return QString::fromStdString(
          Mirror().Index().Kinds()[static_cast<std::size_t>(s.kind)].kind);
    case kChecksum:
      return ChecksumWord(s.checksum);
    case kText: {
      const auto text = Mirror().Text(s);
      return QString::fromStdString(
          Cp1251ToUtf8({reinterpret_cast<const uint8_t*>(text.data()), text.size()}));
    }
    default:
      return {};
  }
}

QVariant SentenceListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  switch (section) {
    case kOffset:
      return QStringLiteral("Смещение");
    case kKind:
      return QStringLiteral("Вид");
    case kChecksum:
      return QStringLiteral("Контрольная сумма");
    case kText:
      return QStringLiteral("Текст");
    default:
      return {};
  }
}

}  // namespace gps::ui
