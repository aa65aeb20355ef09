// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/field_table.h"

#include <QScrollBar>

#include "ui/support/utf8_text.h"
#include "ui/widgets/string_grid.h"

namespace gps::ui {

namespace {

// A decoded sentence leaves the grid with 20 rows, as the design's grid has after a decode: the
// kGgaRows (15) labelled rows and five empty ones below them.
constexpr int kDecodedRows = 20;

}  // namespace

void ShowFieldTable(StringGrid* grid, const GgaFields& decoded) {
  grid->SetRowCount(1);
  grid->SetRowCount(kDecodedRows);
  grid->setCurrentCell(0, 1);
  grid->scrollToTop();
  grid->horizontalScrollBar()->setValue(0);
  for (int row = 0; row < kGgaRows; ++row) {
    grid->SetCell(row, 0, FromUtf8(GgaRowLabels[static_cast<std::size_t>(row)]));
  }
  const int present = static_cast<int>(decoded.fields.size());
  for (int row = 0; row < kGgaRows; ++row) {
    // A short sentence leaves no value of an earlier one beside its own.
    grid->SetCell(
        row, 1,
        row < present ? FromUtf8(decoded.fields[static_cast<std::size_t>(row)]) : QString());
  }
}

}  // namespace gps::ui
