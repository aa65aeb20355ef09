// SPDX-License-Identifier: BSD-2-Clause
// The window's selection commands: the sentences with the key into the list, and the one the
// user selects decoded into the field grid.

#include <QListWidget>
#include <string>

#include "core/cp1251.h"
#include "core/gga_fields.h"
#include "core/selection.h"
#include "core/status_texts.h"
#include "ui/window/capture_window.h"
#include "ui/window/field_table.h"
#include "ui/window/form_look.h"
#include "ui/window/sentence_list.h"
#include "ui_gps1.h"

namespace gps::ui {

void CaptureWindow::SelectSentences() {
  ui_->ListBox1->setEnabled(true);
  const std::string key = Utf8ToCp1251(ui_->Edit1->text().toStdString()).value_or(std::string());
  SelectionResult selection;
  {
    const auto hold = HoldStore();
    selection = gps::SelectSentences(store_, key);
  }
  ShowSentenceList(ui_->ListBox1, selection.items);
  SetLabelText(ui_->Label2, QString::fromStdString(SelectionSizeText(selection.byteCount)));
}

void CaptureWindow::DecodeSelectedSentence() {
  const QList<QListWidgetItem*> selected = ui_->ListBox1->selectedItems();
  if (selected.isEmpty()) return;
  const QByteArray text = SentenceOf(selected.front()).toUtf8();
  const GgaFields decoded =
      DecodeGga(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
  ShowFieldTable(ui_->StringGrid1, decoded);
  if (decoded.missingRow >= 0)
    ReportError(QString::fromStdString(ListIndexErrorText(decoded.missingRow)));
}

}  // namespace gps::ui
