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
  access_([&](const CaptureStore& store) { selection = SelectSentences(store, key); });
  ShowSentenceList(ui_.list, selection.items);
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

}  // namespace gps::ui
