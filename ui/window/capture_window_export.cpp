// SPDX-License-Identifier: BSD-2-Clause
// "Экспорт...": the fixes of the capture as GPX, KML or CSV.

#include <span>
#include <string>

#include "ui/export/capture_export.h"
#include "ui/window/capture_window.h"

namespace gps::ui {

// The fixes of the capture as it is stored, copied so that no dialog holds up the reader.
void CaptureWindow::ExportCapture() {
  std::string capture;
  {
    const auto hold = HoldStore();
    const std::span<const uint8_t> bytes = store_.Bytes();
    capture.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  exporter_->Run(capture);
}

}  // namespace gps::ui
