// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// "2.Выборка" and "Выборка": the sentences of the store that start with the key, into the
// list; and the one the user selects, decoded into the field grid.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/capture_store.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace gps::ui {

class StringGrid;

class SentenceSelection {
 public:
  // The window's controls the selection works on (Edit1, ListBox1, Label2, StringGrid1).
  struct Controls {
    QLineEdit* key;
    QListWidget* list;
    QLabel* size;
    StringGrid* grid;
  };
  using StoreLook = std::function<void(const CaptureStore&)>;
  // Runs the look on the store under the reader's hold.
  using StoreAccess = std::function<void(const StoreLook&)>;
  using ErrorReport = std::function<void(const QString&)>;

  SentenceSelection(Controls controls, StoreAccess access, ErrorReport report)
      : ui_(controls), access_(std::move(access)), report_(std::move(report)) {}

  void Select();
  void DecodeSelected();
  // The capture offset of the "$" of the sentence on the list's current line, while the
  // capture it was selected from lasts (a fresh capture or a new program start ends it).
  std::optional<uint64_t> CurrentCaptureOffset() const;

 private:
  Controls ui_;
  StoreAccess access_;
  ErrorReport report_;
  uint64_t generation_ = 0;  // of the capture the list was selected from
};

}  // namespace gps::ui
