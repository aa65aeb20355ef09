// SPDX-License-Identifier: BSD-2-Clause
#include "sources/capture_reader.h"

#include <algorithm>
#include <utility>

#include "core/cp1251.h"
#include "core/store_step.h"

namespace gps {

CaptureReader::CaptureReader(CaptureStore& store, ByteSource& source, Wake wake)
    : store_(store), source_(source), wake_(std::move(wake)) {
  shown_.CatchUp(store_);  // what the store held is not live text
  thread_ = std::thread([this] { Execute(); });
}

CaptureReader::~CaptureReader() {
  Terminate();
}

void CaptureReader::Resume() {
  std::lock_guard lock(mutex_);
  run_ = true;
  resume_.notify_all();
}

void CaptureReader::Suspend() {
  {
    std::lock_guard lock(mutex_);
    if (!run_) return;
    run_ = false;
    resume_.notify_all();
  }
  // Unread bytes stay in the source's queue for the next Resume.
  source_.CancelRead();
}

void CaptureReader::Terminate() {
  {
    std::lock_guard lock(mutex_);
    terminated_ = true;
    run_ = false;
    resume_.notify_all();
  }
  source_.CancelRead();
  if (thread_.joinable()) thread_.join();
}

void CaptureReader::KeepNewest(bool on) {
  std::lock_guard lock(mutex_);
  keepNewest_ = on;
}

void CaptureReader::SetLog(SessionLog* log) {
  std::lock_guard lock(mutex_);
  log_ = log;
  logFailed_ = log != nullptr && !log->Status().ok();
}

bool CaptureReader::Running() const {
  std::lock_guard lock(mutex_);
  return run_;
}

bool CaptureReader::StoppedFull() const {
  std::lock_guard lock(mutex_);
  return storeFull_;
}

void CaptureReader::Execute() {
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

bool CaptureReader::Store(std::span<const uint8_t> batch, uint64_t generation) {
  bool wakeUi = false;
  {
    // A batch read just as a pause came in is held until the reader runs again.
    std::unique_lock lock(mutex_);
    resume_.wait(lock, [this] { return run_ || terminated_; });
    if (terminated_) return false;
    if (generation < captureGeneration_) return true;
    // The log has every byte received, also what a full store has no room for. A write is a
    // system call of a few hundred bytes; the lock keeps the log from being replaced under it.
    if (log_ != nullptr && !log_->Append(batch) && !logFailed_) {
      logFailed_ = true;
      logFailure_ = log_->Status();
      if (!woken_) {
        woken_ = true;
        wakeUi = true;
      }
    }
    const AppendResult r = keepNewest_ ? store_.AppendKeepingNewest(batch, kLiveLineEnd)
                                       : store_.Append(batch, kLiveLineEnd);
    const auto stored = batch.first(static_cast<std::size_t>(r.stored));
    if (untaken_.size() + stored.size() <= kMaxUntaken) {
      untaken_.append(reinterpret_cast<const char*>(stored.data()), stored.size());
    } else {
      untakenLost_ += stored.size();
    }
    // A full store pauses the reader in the step that filled it, so it reads no more.
    const bool full = !keepNewest_ && store_.Full();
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

Arrived CaptureReader::TakeArrived() {
  std::lock_guard lock(mutex_);
  woken_ = false;
  Arrived arrived = TakeTextAndCounters();
  arrived.storeFull = std::exchange(storeFull_, false);
  arrived.logFailure = std::exchange(logFailure_, std::nullopt);
  if (log_ != nullptr) arrived.logWritten = log_->Status().written;
  return arrived;
}

Arrived CaptureReader::TakeTextAndCounters() {
  Arrived arrived;
  const StoreChange change = shown_.Follow(store_);
  arrived.stored = change.Any();
  arrived.bytes = std::exchange(untaken_, {});
  arrived.storeSize = store_.Size();
  arrived.bytesLost = std::exchange(untakenLost_, 0);
  // Bytes dropped from the front: the view starts again from what the store holds.
  arrived.rebuilt = change.dropped;
  arrived.textBegin = change.begin;
  AppendCp1251AsUtf8(arrived.text, change.dropped ? store_.Bytes() : change.added);
  arrived.counters = std::exchange(counters_, std::nullopt);
  return arrived;
}

CaptureReader::Hold::Hold(CaptureReader& reader) : reader_(&reader), lock_(reader.mutex_) {}

Arrived CaptureReader::Hold::TakeArrived() {
  took_ = true;
  return reader_->TakeTextAndCounters();
}

CaptureReader::Hold::~Hold() {
  if (!lock_.owns_lock() || !took_) return;
  // What the UI put into the store itself it shows itself, a fresh capture included.
  reader_->shown_.CatchUp(reader_->store_);
}

void CaptureReader::Hold::DiscardOlderThan(uint64_t sourceGeneration) {
  reader_->captureGeneration_ = sourceGeneration;
}

}  // namespace gps
