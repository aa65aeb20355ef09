// SPDX-License-Identifier: BSD-2-Clause
// "Экспорт...": the fixes of the capture as GPX, KML or CSV.

#include <string>

#include "ui/export/capture_export.h"
#include "ui/window/capture_window.h"

namespace gps::ui {

// The fixes of the capture as it is stored, copied so that no dialog holds up the reader.
void CaptureWindow::ExportCapture() {
  std::string capture;
  {
    const auto hold = HoldStore();
    capture.assign(reinterpret_cast<const char*>(store_.CaptureBuffer.data()),
                   static_cast<std::size_t>(store_.Stored()));
  }
  exporter_->Run(capture, loadedFiles_);
}

}  // namespace gps::ui
