// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/sentence_selection.h"

#include <QLineEdit>
#include <QListWidget>
#include <string>

#include "core/cp1251.h"
#include "core/gga_fields.h"
#include "core/selection.h"
#include "core/status_texts.h"
#include "ui/window/field_table.h"
#include "ui/window/form_look.h"
#include "ui/window/sentence_list.h"

namespace gps::ui {

void SentenceSelection::Select() {
  ui_.list->setEnabled(true);
  const std::string key = Utf8ToCp1251(ui_.key->text().toStdString()).value_or(std::string());
  SelectionResult selection;
  std::vector<uint64_t> captureOffsets;
  access_([&](const CaptureStore& store) {
    selection = SelectSentences(store, key);
    generation_ = store.Generation();
    captureOffsets.reserve(selection.offsets.size());
    for (const int32_t offset : selection.offsets)
      captureOffsets.push_back(store.Begin() + static_cast<uint64_t>(offset));
  });
  ShowSentenceList(ui_.list, selection.items, captureOffsets);
  SetLabelText(ui_.size, QString::fromStdString(SelectionSizeText(selection.byteCount)));
}

void SentenceSelection::DecodeSelected() {
  const QList<QListWidgetItem*> selected = ui_.list->selectedItems();
  if (selected.isEmpty()) return;
  const QByteArray text = SentenceOf(selected.front()).toUtf8();
  const GgaFields decoded =
      SplitGgaRows(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  ShowFieldTable(ui_.grid, decoded);
  if (decoded.missingRow >= 0)
    report_(QString::fromStdString(ListIndexErrorText(decoded.missingRow)));
}

std::optional<uint64_t> SentenceSelection::CurrentCaptureOffset() const {
  const QListWidgetItem* item = ui_.list->currentItem();
  if (item == nullptr) return std::nullopt;
  const std::optional<uint64_t> offset = CaptureOffsetOf(item);
  bool sameCapture = false;
  access_([&](const CaptureStore& store) { sameCapture = store.Generation() == generation_; });
  return sameCapture ? offset : std::nullopt;
}

}  // namespace gps::ui
