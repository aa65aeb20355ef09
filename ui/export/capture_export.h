// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// "Экспорт...": the fixes of the capture written as GPX, KML or CSV, after the dialogs that
// choose the file and, for a capture without a date, its date. Each dialog can be replaced,
// so that tests answer it.

#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "sources/file_identity.h"
#include "ui/export/export_dialogs.h"
#include "ui/support/error_box.h"

class QWidget;

namespace gps::ui {

class CaptureExport {
 public:
  using TargetChooser = std::function<std::optional<ExportTarget>()>;  // nothing: cancelled
  // Asked whether some fixes have a date already; nothing: cancelled.
  using DateAsker = std::function<std::optional<int32_t>(bool partlyDated)>;
  using Reporter = std::function<void(const MessageBoxRequest&)>;

  // The dialogs and message boxes open over parent.
  explicit CaptureExport(QWidget* parent);

  void SetTargetChooser(TargetChooser chooser) { chooseTarget_ = std::move(chooser); }
  void SetDateAsker(DateAsker asker) { askDate_ = std::move(asker); }
  void SetReporter(Reporter reporter) { report_ = std::move(reporter); }

  // Exports the captured bytes. A capture without a fix, a cancelled dialog, a target that is
  // one of the recordings read into the capture (inputs), or a failed write leaves every file
  // as it was; the box afterwards says what was written and what skipped.
  void Run(std::string_view capture, std::span<const FileIdentity> inputs = {});

 private:
  TargetChooser chooseTarget_;
  DateAsker askDate_;
  Reporter report_;
};

}  // namespace gps::ui
