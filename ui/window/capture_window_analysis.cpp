// "Анализ предложений...": the analysis window over the capture store.

#include "analysis_window.h"
#include "capture_window.h"

namespace gps::ui {

// One window, made when first asked for; it reads the store under the reader's hold.
void CaptureWindow::OpenAnalysis() {
  if (!analysis_) {
    analysis_ = new AnalysisWindow(
        [this](const AnalysisWindow::StoreLook& look) {
          const auto hold = HoldStore();
          look(store_, loadedUpTo_);
        },
        this);
  }
  analysis_->show();
  analysis_->raise();
  analysis_->activateWindow();
}

}  // namespace gps::ui
