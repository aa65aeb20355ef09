// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/receiver_source.h"

#include <cstdio>

#include "sources/gpsd_source.h"
#include "sources/port_failure_text.h"
#include "sources/serial_port.h"

namespace gps::ui {

ByteSource& ReceiverSource::Source() {
  if (gpsd_ != nullptr) return *gpsd_;
  return port_;
}

void ReceiverSource::Open() {
  if (gpsd_ != nullptr) {
    // Returns at once; the source tells a connect that fails itself, when it fails.
    gpsd_->Open();
    return;
  }
  PortFailure why;
  if (!port_.Open(&why))
    std::fprintf(stderr, "%s\n", PortFailureText(kReceiverComNumber, why).c_str());
}

void ReceiverSource::Close() {
  port_.Close();
  if (gpsd_ != nullptr) gpsd_->Close();
}

std::vector<std::string> ReceiverSource::ProbePorts() {
  return port_.Probe();
}

}  // namespace gps::ui
