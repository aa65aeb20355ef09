// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/check_findings_model.h"

#include <QStringList>
#include <algorithm>

#include "ui/analysis/check_words.h"
#include "ui/analysis/checksum_words.h"

namespace gps::ui {
namespace {

bool Same(const nmea::Finding& a, const nmea::Finding& b) {
  return a.rule == b.rule && a.at == b.at && a.message == b.message;
}

}  // namespace

CheckFindingsModel::CheckFindingsModel(QObject* parent) : QAbstractTableModel(parent) {}

void CheckFindingsModel::Show(std::vector<nmea::Finding> findings) {
  const std::size_t kept = findings_.size();
  const bool grows = findings.size() >= kept &&
                     std::equal(findings_.begin(), findings_.end(), findings.begin(), Same);
  if (grows && findings.size() == kept) return;
  if (grows) {
    beginInsertRows({}, static_cast<int>(kept), static_cast<int>(findings.size()) - 1);
    findings_ = std::move(findings);
    endInsertRows();
  } else {
    beginResetModel();
    findings_ = std::move(findings);
    endResetModel();
  }
  errors_ = static_cast<int>(std::count_if(findings_.begin(), findings_.end(), [](const auto& f) {
    return f.severity == nmea::Severity::Error;
  }));
}

const nmea::Finding* CheckFindingsModel::At(int row) const {
  if (row < 0 || row >= static_cast<int>(findings_.size())) return nullptr;
  return &findings_[static_cast<std::size_t>(row)];
}

int CheckFindingsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(findings_.size());
}

int CheckFindingsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant CheckFindingsModel::data(const QModelIndex& index, int role) const {
  const nmea::Finding* f = At(index.row());
  if (f == nullptr || !index.isValid() || index.column() >= kColumns) return {};
  if (role == Qt::DecorationRole && index.column() == kSeverity &&
      f->severity == nmea::Severity::Error) {
    return FaultIcon();  // an error is told by a word and an icon, not by colour alone
  }
  if (role == Qt::ToolTipRole && index.column() == kMessage) {
    return QString::fromStdString(f->message);  // whole, where the column cuts it
  }
  if (role == Qt::ToolTipRole && index.column() == kRule) {
    return QString::fromUtf8(nmea::RuleOf(f->rule).name.data(),
                             static_cast<qsizetype>(nmea::RuleOf(f->rule).name.size()));
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kLine:
      return static_cast<qulonglong>(f->at.line);
    case kSeverity:
      return SeverityWord(f->severity);
    case kRule:
      return RuleTitle(f->rule);
    case kMessage:
      return QString::fromStdString(f->message);
    case kRelated: {
      QStringList lines;
      for (const nmea::SentenceRef& r : f->related) lines << QString::number(r.line);
      return lines.join(QStringLiteral(", "));
    }
    default:
      return {};
  }
}

QVariant CheckFindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  switch (section) {
    case kLine:
      return QStringLiteral("Строка");
    case kSeverity:
      return QStringLiteral("Важность");
    case kRule:
      return QStringLiteral("Правило");
    case kMessage:
      return QStringLiteral("Что найдено");
    case kRelated:
      return QStringLiteral("Связанные строки");
    default:
      return {};
  }
}

}  // namespace gps::ui
