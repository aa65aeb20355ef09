// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/receiver_source.h"

#include <QFileInfo>
#include <cstdio>
#include <cstring>

#include "sources/gpsd_source.h"
#include "sources/net_source.h"
#include "sources/port_failure_text.h"
#include "sources/port_names.h"
#include "sources/printable_text.h"
#include "sources/replay_source.h"
#include "sources/serial_port.h"
#include "ui/support/thread_wake.h"
#include "ui/support/utf8_text.h"
#include "ui/window/source_failure_words.h"

namespace gps::ui {

ByteSource& ReceiverSource::Source() {
  if (replay_ != nullptr) return *replay_;
  if (gpsd_ != nullptr) return *gpsd_;
  if (net_ != nullptr) return *net_;
  return port_;
}

ReceiverSource::ReceiverSource(SerialPort& port, GpsdSource* gpsd, NetSource* net)
    : port_(port),
      gpsd_(gpsd),
      net_(net),
      wake_(std::make_unique<ThreadWake>([this] { Deliver(); })) {}

ReceiverSource::~ReceiverSource() = default;

void ReceiverSource::Choose(const SourceChoice& choice) {
  replay_ = nullptr;
  gpsd_ = nullptr;
  net_ = nullptr;
  chosenGpsd_.reset();
  chosenNet_.reset();
  if (!serialChosen_) startMap_ = port_.PathMap();
  serialChosen_ = choice.kind == SourceChoice::Kind::kSerial;
  switch (choice.kind) {
    case SourceChoice::Kind::kSerial:
      // COM1 is the chosen device; the probe's other names stay where they were.
      port_.SetPathMap([path = choice.portPath, start = startMap_](int n) {
        if (n == kReceiverComNumber) return path;
        return start ? start(n) : std::string();
      });
      port_.SetSpeed(choice.baud);
      break;
    case SourceChoice::Kind::kGpsd:
      chosenGpsd_ = std::make_unique<GpsdSource>(choice.gpsd);
      gpsd_ = chosenGpsd_.get();
      break;
    case SourceChoice::Kind::kNet:
      chosenNet_ = std::make_unique<NetSource>(choice.net);
      net_ = chosenNet_.get();
      break;
  }
}

SourceChoice ReceiverSource::Current() const {
  SourceChoice current;
  current.portPath = port_.Path(kReceiverComNumber);
  current.baud = port_.Speed();
  if (replay_ != nullptr) return current;
  if (gpsd_ != nullptr) {
    current.kind = SourceChoice::Kind::kGpsd;
    current.gpsd = gpsd_->Address();
  } else if (net_ != nullptr) {
    current.kind = SourceChoice::Kind::kNet;
    current.net = net_->Address();
  }
  return current;
}

void ReceiverSource::Tell(uint64_t open, const QString& words) {
  {
    std::lock_guard lock(toldMutex_);
    told_.emplace_back(open, words);
  }
  wake_->Wake();
}

void ReceiverSource::Deliver() {
  std::vector<std::pair<uint64_t, QString>> told;
  {
    std::lock_guard lock(toldMutex_);
    told.swap(told_);
  }
  for (const auto& [open, words] : told) {
    if (open == opens_ && failed_) failed_(words);
  }
}

void ReceiverSource::Open(Failed failed) {
  const uint64_t open = ++opens_;
  failed_ = std::move(failed);
  // Told from the event loop, also within Open (the port, the UDP port): the window hears of
  // it once the device command, which holds the store, has ended.
  if (replay_ != nullptr) {
    int error = 0;
    if (!replay_->Open(&error)) {
      std::fprintf(stderr, "gps-capture: %s: %s\n", replay_->Path().c_str(), std::strerror(error));
      Tell(open, QStringLiteral("Не удалось открыть запись %1: %2")
                     .arg(FromUtf8(replay_->Path()), QString::fromLocal8Bit(std::strerror(error))));
    }
    return;
  }
  if (gpsd_ != nullptr) {
    // Returns at once; the source tells a connect that fails itself, when it fails.
    gpsd_->Open([this, open, address = gpsd_->Address()](const GpsdFailure& failure) {
      Tell(open, GpsdFailureWords(address, failure));
    });
    return;
  }
  if (net_ != nullptr) {
    net_->Open([this, open, address = net_->Address()](const NetFailure& failure) {
      Tell(open, NetFailureWords(address, failure));
    });
    return;
  }
  PortFailure why;
  if (!port_.Open(&why)) {
    std::fprintf(stderr, "%s\n", PortFailureText(kReceiverComNumber, why).c_str());
    Tell(open, PortFailureWords(kReceiverComNumber, why));
  }
}

void ReceiverSource::Close() {
  ++opens_;
  port_.Close();
  if (replay_ != nullptr) replay_->Close();
  if (gpsd_ != nullptr) gpsd_->Close();
  if (net_ != nullptr) net_->Close();
}

CommandChannel* ReceiverSource::Channel() {
  if (replay_ != nullptr || net_ != nullptr) return nullptr;
  if (gpsd_ != nullptr) return gpsd_;
  return &port_;
}

uint32_t ReceiverSource::PortSpeed() const {
  return port_.Speed();
}

QString ReceiverSource::ReopenPort(uint32_t baud) {
  ++opens_;  // a failure told for an Open before it is dropped
  port_.SetSpeed(baud);
  PortFailure why;
  if (port_.Open(&why)) return {};
  std::fprintf(stderr, "%s\n", PortFailureText(kReceiverComNumber, why).c_str());
  return PortFailureWords(kReceiverComNumber, why);
}

std::vector<std::string> ReceiverSource::ProbePorts() {
  return port_.Probe();
}

QString ReceiverSource::Name() const {
  if (replay_ != nullptr) {
    return QStringLiteral("запись ") + QFileInfo(FromUtf8(replay_->Path())).fileName();
  }
  if (gpsd_ != nullptr)
    return QStringLiteral("gpsd ") + FromUtf8(GpsdEndpointText(gpsd_->Address()));
  if (net_ != nullptr) return FromUtf8(NetSourceName(net_->Address()));
  if (serialChosen_) {
    return QStringLiteral("%1, %2 бод")
        .arg(FromUtf8(Printable(port_.Path(kReceiverComNumber))))
        .arg(port_.Speed());
  }
  return {};
}

}  // namespace gps::ui
