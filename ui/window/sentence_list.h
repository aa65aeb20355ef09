// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The sentence list: one line per selected sentence.

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace gps::ui {

// Replaces the list's lines by items (UTF-8 sentence texts). Each line shows its sentence
// without line ends; the full text, line ends kept, stays with the line for decoding, and so
// does the capture offset of its "$" (captureOffsets, one per item).
void ShowSentenceList(QListWidget* list, const std::vector<std::string>& items,
                      const std::vector<uint64_t>& captureOffsets);

// The full text of a line of the list.
QString SentenceOf(const QListWidgetItem* item);
// The capture offset of the line's "$" (counted as CaptureStore::Begin counts); none for a
// line that is no selected sentence (the design's hint).
std::optional<uint64_t> CaptureOffsetOf(const QListWidgetItem* item);

}  // namespace gps::ui
