// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/sentence_list.h"

#include <QListWidget>

namespace gps::ui {

namespace {
constexpr int kCaptureOffsetRole = Qt::UserRole + 1;
}  // namespace

void ShowSentenceList(QListWidget* list, const std::vector<std::string>& items,
                      const std::vector<uint64_t>& captureOffsets) {
  list->clear();
  list->setUpdatesEnabled(false);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& text = items[i];
    const QString full = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QString shown = full;
    shown.remove(QLatin1Char('\r'));
    shown.remove(QLatin1Char('\n'));
    auto* item = new QListWidgetItem(shown);
    item->setData(Qt::UserRole, full);
    item->setData(kCaptureOffsetRole, QVariant::fromValue<qulonglong>(captureOffsets.at(i)));
    list->addItem(item);
  }
  list->setUpdatesEnabled(true);
}

QString SentenceOf(const QListWidgetItem* item) {
  return item->data(Qt::UserRole).toString();
}

std::optional<uint64_t> CaptureOffsetOf(const QListWidgetItem* item) {
  const QVariant offset = item->data(kCaptureOffsetRole);
  if (!offset.isValid()) return std::nullopt;
  return offset.toULongLong();
}

}  // namespace gps::ui
