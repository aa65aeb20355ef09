// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/sentence_list_model.h"

#include <QApplication>
#include <QStyle>

#include "core/cp1251.h"
#include "ui/analysis/capture_mirror.h"
#include "ui/analysis/checksum_words.h"
#include "ui/support/window_palette.h"

namespace gps::ui {

SentenceListModel::SentenceListModel(const CaptureMirror& mirror, QObject* parent)
    : MirrorTableModel(mirror, kColumns, parent) {}

namespace {

QString CaptureText(std::string_view text) {
  return QString::fromStdString(
      Cp1251ToUtf8({reinterpret_cast<const uint8_t*>(text.data()), text.size()}));
}

// begin: the capture offset of the mirror's first byte.
QVariant SentData(const CaptureMirror::SentRow& sent, uint64_t begin, int column, int role) {
  if (role == SentenceListModel::KindRole) return SentenceListModel::kSentKind;
  if (role == SentenceListModel::FaultyRole) return false;
  if (role == SentenceListModel::SentRole) return true;
  // The window's link colour: 4.5:1 and more on its base.
  if (role == Qt::ForegroundRole) return WindowPalette().color(QPalette::Link);
  if (role == Qt::TextAlignmentRole && column == SentenceListModel::kOffset) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole) {
    return {};
  }
  switch (column) {
    case SentenceListModel::kOffset:
      return static_cast<qulonglong>(begin + sent.offset);
    case SentenceListModel::kKind:
      return QStringLiteral("отправлено");
    case SentenceListModel::kText: {
      const QString text = CaptureText(SentLineText(sent.wire));
      return role == Qt::AccessibleTextRole ? QStringLiteral("отправлено приёмнику: ") + text
                                            : QStringLiteral("→ ") + text;
    }
    default:
      return {};
  }
}

}  // namespace

int SentenceListModel::MirrorRows() const {
  return static_cast<int>(Mirror().Rows());
}

QVariant SentenceListModel::data(const QModelIndex& index, int role) const {
  if (!Shows(index)) return {};
  const auto row = static_cast<std::size_t>(index.row());
  const std::optional<std::size_t> sentence = Mirror().SentenceOfRow(row);
  if (!sentence) {
    const CaptureMirror::SentRow* sent = Mirror().SentOfRow(row);
    return sent != nullptr ? SentData(*sent, Mirror().Begin(), index.column(), role) : QVariant();
  }
  const auto& s = Mirror().Index().Sentences()[*sentence];
  const bool faulty = s.checksum != nmea::ChecksumState::Good;
  if (role == KindRole) return s.kind;
  if (role == FaultyRole) return faulty;
  if (role == SentRole) return false;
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
    case kText:
      return CaptureText(Mirror().Text(s));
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
