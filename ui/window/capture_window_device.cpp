// SPDX-License-Identifier: BSD-2-Clause
// The window's device commands: a fresh capture from the receiver (COM1, or gpsd when the
// program was given it) and the port probe.

#include <cstdio>
#include <string>

#include "sources/gpsd_source.h"
#include "sources/port_failure_text.h"
#include "sources/serial_port.h"
#include "ui/analysis/analysis_window.h"
#include "ui/window/capture_window.h"
#include "ui_gps1.h"

namespace gps::ui {

ByteSource& CaptureWindow::Source() {
  if (gpsd_ != nullptr) return *gpsd_;
  return port_;
}

void CaptureWindow::OpenSource() {
  // The window stays silent; the reason goes to the terminal the program was started from.
  if (gpsd_ != nullptr) {
    // Returns at once; the source tells a connect that fails itself, when it fails.
    gpsd_->Open();
    return;
  }
  PortFailure why;
  if (!port_.Open(&why))
    std::fprintf(stderr, "%s\n", PortFailureText(kReceiverComNumber, why).c_str());
}

void CaptureWindow::OpenDevice() {
  auto hold = HoldStore();
  ui_->Memo1->Clear();
  store_.StartFresh();
  TellAnalysis();
  ShowCounters({store_.Size(), store_.LineCount()});
  ui_->Button5->setEnabled(true);
  ui_->Button6->setEnabled(true);
  OpenSource();
  // Bytes of the source just replaced, read but not yet stored, stay out of the fresh capture.
  hold.DiscardOlderThan(Source().Generation());
}

void CaptureWindow::ProbePorts() {
  ui_->ListBox2->clear();
  for (const std::string& name : port_.Probe())
    ui_->ListBox2->addItem(QString::fromStdString(name));
}

}  // namespace gps::ui
