// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/passport_model.h"

#include <QStringList>

#include "core/nmea_decode.h"
#include "ui/pictures/picture_marks.h"

namespace gps::ui {
namespace {

QString Text(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

std::vector<std::pair<QString, QString>> PassportRows(const ReceiverPassport& p) {
  std::vector<std::pair<QString, QString>> rows;
  rows.push_back({QStringLiteral("Предложений"), QString::number(p.sentences)});
  rows.push_back(
      {QStringLiteral("Продолжительность по UTC"),
       p.seconds ? Number(*p.seconds, 1) + QStringLiteral(" с") : QStringLiteral("неизвестна")});
  QStringList talkers;
  for (const auto& [talker, count] : p.talkers) {
    const std::string_view name = nmea::TalkerName(talker);
    talkers << (name.empty() ? Text(talker)
                             : QStringLiteral("%1 (%2)").arg(Text(talker), Text(name)));
  }
  rows.push_back({QStringLiteral("Источники (talker)"), talkers.join(QStringLiteral(", "))});
  QStringList systems;
  for (const GnssSystem s : p.systems) systems << SystemName(s);
  rows.push_back({QStringLiteral("Спутниковые системы"),
                  systems.isEmpty() ? QStringLiteral("не названы") : systems.join(", ")});
  rows.push_back(
      {QStringLiteral("Частота обновления"),
       p.updateHz ? Number(*p.updateHz, 2) + QStringLiteral(" Гц") : QStringLiteral("неизвестна")});
  const std::string version = p.VersionAtLeast();
  rows.push_back({QStringLiteral("Версия NMEA 0183"),
                  version.empty() ? QStringLiteral("признаков нет (ранее 2.3 или не видно)")
                                  : QStringLiteral("не ранее %1").arg(Text(version))});
  for (const VersionSign& s : p.versionSigns) {
    rows.push_back({QStringLiteral("Признак версии %1").arg(Text(s.since)),
                    QStringLiteral("%1: %2").arg(Text(s.address), Text(s.what))});
  }
  if (!p.signalIds.empty()) {
    QStringList signalIds;
    for (const auto& [talker, signal] : p.signalIds) {
      signalIds << QStringLiteral("%1 %2").arg(Text(talker), Text(signal));
    }
    rows.push_back({QStringLiteral("Сигналы (ID сигнала 4.10)"), signalIds.join(", ")});
  }
  for (const KindRate& k : p.kinds) {
    rows.push_back({QStringLiteral("Вид %1").arg(Text(k.address)),
                    p.seconds ? QStringLiteral("%1 шт., %2 Гц").arg(k.count).arg(Number(k.hz, 2))
                              : QStringLiteral("%1 шт.").arg(k.count)});
  }
  if (const auto rate = p.BytesPerSecond()) {
    rows.push_back({QStringLiteral("Поток"), Number(*rate, 1) + QStringLiteral(" байт/с")});
    for (const uint32_t baud : {4800u, 9600u, 38400u, 115200u}) {
      rows.push_back({QStringLiteral("Загрузка линии при %1 бод").arg(baud),
                      Number(*p.LineLoad(baud) * 100, 1) + QStringLiteral(" %")});
    }
  }
  return rows;
}

PassportModel::PassportModel(QObject* parent) : QAbstractTableModel(parent) {}

void PassportModel::Show(const ReceiverPassport& passport) {
  auto rows = PassportRows(passport);
  if (rows == rows_) return;
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int PassportModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PassportModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant PassportModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole || index.column() >= kColumns ||
      index.row() >= static_cast<int>(rows_.size())) {
    return {};
  }
  const auto& row = rows_[static_cast<std::size_t>(index.row())];
  return index.column() == kProperty ? row.first : row.second;
}

QVariant PassportModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  return section == kProperty ? QStringLiteral("Свойство") : QStringLiteral("Значение");
}

}  // namespace gps::ui
