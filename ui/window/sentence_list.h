// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The sentence list: one line per selected sentence.

#include <QString>
#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace gps::ui {

// Replaces the list's lines by items (UTF-8 sentence texts). Each line shows its sentence
// without line ends; the full text, line ends kept, stays with the line for decoding.
void ShowSentenceList(QListWidget* list, const std::vector<std::string>& items);

// The full text of a line of the list.
QString SentenceOf(const QListWidgetItem* item);

}  // namespace gps::ui
