// SPDX-License-Identifier: BSD-2-Clause
// "Анализ предложений...": the analysis window over the capture store.

#include "ui/analysis/analysis_window.h"
#include "ui/window/capture_window.h"

namespace gps::ui {

// One window, made when first asked for; it reads the store under the reader's hold. It only
// reads, so what arrived stays for this window's own next frame rather than being shown at
// once, which would add a frame to this window for each update of that one.
void CaptureWindow::OpenAnalysis() {
  if (!analysis_) {
    analysis_ = new AnalysisWindow(
        [this](const AnalysisWindow::StoreLook& look) {
          const auto hold = reader_->HoldStore();
          look(store_);
        },
        this);
  }
  analysis_->show();
  analysis_->raise();
  analysis_->activateWindow();
}

}  // namespace gps::ui
