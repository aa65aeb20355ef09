// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/sentence_list.h"

#include <QListWidget>

namespace gps::ui {

void ShowSentenceList(QListWidget* list, const std::vector<std::string>& items) {
  list->clear();
  list->setUpdatesEnabled(false);
  for (const std::string& text : items) {
    const QString full = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QString shown = full;
    shown.remove(QLatin1Char('\r'));
    shown.remove(QLatin1Char('\n'));
    auto* item = new QListWidgetItem(shown);
    item->setData(Qt::UserRole, full);
    list->addItem(item);
  }
  list->setUpdatesEnabled(true);
}

QString SentenceOf(const QListWidgetItem* item) {
  return item->data(Qt::UserRole).toString();
}

}  // namespace gps::ui
