// SPDX-License-Identifier: BSD-2-Clause
#include "sources/port_reader.h"

#include <algorithm>
#include <utility>

#include "core/cp1251.h"
#include "core/store_step.h"

namespace gps {

PortReader::PortReader(CaptureStore& store, ByteSource& source, Wake wake)
    : store_(store), source_(source), wake_(std::move(wake)) {
  shown_.CatchUp(store_);  // what the store held is not live text
  thread_ = std::thread([this] { Execute(); });
}

PortReader::~PortReader() {
  Terminate();
}

void PortReader::Resume() {
  std::lock_guard lock(mutex_);
  run_ = true;
  resume_.notify_all();
}

void PortReader::Suspend() {
  {
    std::lock_guard lock(mutex_);
    if (!run_) return;
    run_ = false;
    resume_.notify_all();
  }
  // Unread bytes stay in the source's queue for the next Resume.
  source_.CancelRead();
}

void PortReader::Terminate() {
  {
    std::lock_guard lock(mutex_);
    terminated_ = true;
    run_ = false;
    resume_.notify_all();
  }
  source_.CancelRead();
  if (thread_.joinable()) thread_.join();
}

bool PortReader::Running() const {
  std::lock_guard lock(mutex_);
  return run_;
}

bool PortReader::StoppedFull() const {
  std::lock_guard lock(mutex_);
  return storeFull_;
}

void PortReader::Execute() {
  auto& rx = receive_;
  for (;;) {
    // A read takes no more than the store has room for: what does not fit stays in the port.
    // With no room it takes one byte, which finds the store full and pauses the reader.
    std::size_t want = 1;
    {
      std::unique_lock lock(mutex_);
      resume_.wait(lock, [this] { return run_ || terminated_; });
      if (terminated_) return;
      want = std::clamp<std::size_t>(static_cast<std::size_t>(store_.FreeRoom()), 1, rx.size());
    }
    ++passes_;
    // The source tells which port the bytes came from: bytes of a port replaced by a device
    // command are dropped, also when held across a pause, while those of the new port are
    // kept, also when the read began before the command. No time limit: a silent port leaves
    // the reader asleep until bytes, a pause, the end or a change of the port wake it.
    uint64_t generation = 0;
    const int got =
        source_.ReadGathering(rx.data(), static_cast<uint16_t>(want), kGatherMs, generation);
    if (got <= 0) continue;
    if (!Store({rx.data(), static_cast<std::size_t>(got)}, generation)) return;
  }
}

bool PortReader::Store(std::span<const uint8_t> batch, uint64_t generation) {
  bool wakeUi = false;
  {
    // A batch read just as a pause came in is held until the reader runs again.
    std::unique_lock lock(mutex_);
    resume_.wait(lock, [this] { return run_ || terminated_; });
    if (terminated_) return false;
    if (generation < captureGeneration_) return true;
    const AppendResult r = store_.Append(batch, kLiveLineEnd);
    // A full store pauses the reader in the step that filled it, so it reads no more.
    const bool full = store_.Full();
    if (full) {
      run_ = false;
      storeFull_ = true;
    }
    if (full || r.lineEnds > 0) {
      counters_ = StoreCounters{full ? store_.Size() : r.sizeAtLastLineEnd, store_.LineCount()};
    }
    // A full store wakes the UI also when it was woken already: it is shown at once.
    if ((r.stored > 0 && !woken_) || full) {
      woken_ = true;
      wakeUi = true;
    }
  }
  // The store already holds the bytes; the UI only needs to know there is something to show.
  if (wakeUi) wake_();
  return true;
}

Arrived PortReader::TakeArrived() {
  std::lock_guard lock(mutex_);
  woken_ = false;
  Arrived arrived = TakeTextAndCounters();
  arrived.storeFull = std::exchange(storeFull_, false);
  return arrived;
}

Arrived PortReader::TakeTextAndCounters() {
  Arrived arrived;
  const StoreChange change = shown_.Follow(store_);
  arrived.stored = change.Any();
  AppendCp1251AsUtf8(arrived.text, change.added);
  arrived.counters = std::exchange(counters_, std::nullopt);
  return arrived;
}

PortReader::Hold::Hold(PortReader& reader) : reader_(&reader), lock_(reader.mutex_) {}

Arrived PortReader::Hold::TakeArrived() {
  took_ = true;
  return reader_->TakeTextAndCounters();
}

PortReader::Hold::~Hold() {
  if (!lock_.owns_lock() || !took_) return;
  // What the UI put into the store itself it shows itself, a fresh capture included.
  reader_->shown_.CatchUp(reader_->store_);
}

void PortReader::Hold::DiscardOlderThan(uint64_t sourceGeneration) {
  reader_->captureGeneration_ = sourceGeneration;
}

}  // namespace gps
