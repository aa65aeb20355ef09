// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The dialogs of "Экспорт...": where to write and in which format, and the date of a capture
// that has none.

#include <QString>
#include <cstdint>
#include <optional>

#include "core/export_format.h"

class QWidget;

namespace gps::ui {

struct ExportTarget {
  QString path;
  ExportFormat format = ExportFormat::kGpx;
};

// A save dialog whose filter chooses the format (GPX 1.1, KML 2.2, CSV); a name typed without
// an extension gains the format's. Asks before replacing a file. Nothing when cancelled.
std::optional<ExportTarget> ChooseExportTarget(QWidget* parent);

// Asks for the UTC date of the capture's first fix in an empty "ГГГГ-ММ-ДД" field; OK is
// offered only for a real date. Days since 1970-01-01, or nothing when cancelled.
std::optional<int32_t> AskFirstFixDate(QWidget* parent, bool partlyDated = false);

}  // namespace gps::ui
