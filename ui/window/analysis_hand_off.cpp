// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/analysis_hand_off.h"

namespace gps::ui {

void AnalysisHandOff::Open() {
  if (window_ == nullptr) {
    window_ = new AnalysisWindow(access_, owner_);
    if (session_.stats) window_->SetSession(session_);
    window_->SetSent(sent_);
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void AnalysisHandOff::OpenAt(uint64_t captureOffset) {
  Open();
  window_->ShowSentenceAt(captureOffset);
}

void AnalysisHandOff::StoreChanged() {
  if (window_ != nullptr) window_->StoreChanged();
}

}  // namespace gps::ui
