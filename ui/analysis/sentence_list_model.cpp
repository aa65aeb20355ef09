#include "sentence_list_model.h"

#include <QApplication>
#include <QStyle>

#include "capture_mirror.h"
#include "checksum_words.h"
#include "cp1251.h"

namespace gps::ui {

SentenceListModel::SentenceListModel(const CaptureMirror& mirror, QObject* parent)
    : QAbstractTableModel(parent), mirror_(mirror) {}

void SentenceListModel::Sync() {
  const int now = static_cast<int>(mirror_.Index().Sentences().size());
  if (now <= rows_) return;
  beginInsertRows({}, rows_, now - 1);
  rows_ = now;
  endInsertRows();
}

void SentenceListModel::Restart() {
  beginResetModel();
  rows_ = static_cast<int>(mirror_.Index().Sentences().size());
  endResetModel();
}

int SentenceListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int SentenceListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant SentenceListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_) return {};
  const auto& s = mirror_.Index().Sentences()[static_cast<std::size_t>(index.row())];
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
    case kOffset:
      return s.offset;
    case kKind:
      return QString::fromStdString(mirror_.Index().Kinds()[static_cast<std::size_t>(s.kind)].kind);
    case kChecksum:
      return ChecksumWord(s.checksum);
    case kText: {
      const auto text = mirror_.Text(s);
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
