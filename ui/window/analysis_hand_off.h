// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// "Анализ предложений...": the one analysis window over the capture window's store, made when
// first opened, and told when the store changed.

#include <cstdint>

#include "ui/analysis/analysis_window.h"

namespace gps::ui {

class AnalysisHandOff {
 public:
  // The window is made a child of owner; access runs its looks under the reader's hold.
  AnalysisHandOff(QWidget* owner, AnalysisWindow::StoreAccess access)
      : owner_(owner), access_(std::move(access)) {}

  void Open();
  // Opens the window on the sentence whose "$" is at captureOffset (see
  // AnalysisWindow::ShowSentenceAt).
  void OpenAt(uint64_t captureOffset);
  // What the page "Наблюдение" shows; given to the window when it is made.
  void SetSession(AnalysisWindow::SessionAccess session) { session_ = std::move(session); }
  // The sentences sent to the receiver; given to the window when it is made.
  void SetSent(const SentSentences* sent) { sent_ = sent; }
  // The store changed; a window not yet made learns everything when it is.
  void StoreChanged();

 private:
  QWidget* owner_;
  AnalysisWindow::StoreAccess access_;
  AnalysisWindow::SessionAccess session_;
  const SentSentences* sent_ = nullptr;
  AnalysisWindow* window_ = nullptr;
};

}  // namespace gps::ui
