// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The hand-off every byte source needs between its one reader thread and the thread that
// changes it (opens, closes, reconnects): a generation raised by each change, a cancel that
// ends the read under way at once, and changes that wait until no read still uses the
// source's descriptor.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace gps {

class ReadGuard {
 public:
  // Throws std::system_error when the system has no descriptor to give for the cancel.
  ReadGuard();
  ~ReadGuard();
  ReadGuard(const ReadGuard&) = delete;
  ReadGuard& operator=(const ReadGuard&) = delete;

  // Holds the source for a change: ends the read under way, waits until no read uses the
  // descriptor, raises the generation, and keeps new reads out while it lives. One change at
  // a time; the source's state it guards may be changed while it lives.
  class Change {
   public:
    explicit Change(ReadGuard& guard);
    ~Change();
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

   private:
    ReadGuard& g_;
    std::lock_guard<std::mutex> control_;
    std::unique_lock<std::mutex> lock_;
  };

  // One read: waits for a change to end, uses up a pending cancel (returning 0), then takes
  // snapshot() of the source's state under the lock and calls read(wakeFd, snapshot) without
  // it; read must return as soon as wakeFd becomes readable. Sets generation to that of the
  // source the bytes came from.
  template <typename SnapshotFn, typename ReadFn>
  int Read(uint64_t& generation, SnapshotFn snapshot, ReadFn read) {
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return !changeWaiting_; });
    generation = generation_;
    if (cancelPending_) {
      cancelPending_ = false;
      return 0;
    }
    Drain();
    auto state = snapshot();
    ++readsUnderWay_;
    lock.unlock();

    const int got = read(wake_, state);

    lock.lock();
    --readsUnderWay_;
    // This read has ended, so a cancel given during it is used up.
    cancelPending_ = false;
    const bool changeWaits = changeWaiting_;
    lock.unlock();
    if (changeWaits) cv_.notify_all();
    return got;
  }

  // Makes the read under way return 0 at once; given while no read is under way, it ends the
  // next one at once. Either way it is used up by the one read that ends after it.
  void Cancel();
  uint64_t Generation() const;

  // Guards the source's state that reads take a snapshot of; held by every Change.
  std::mutex& StateMutex() const { return m_; }
  // Serializes changes and anything else that must not overlap one (a port probe).
  std::mutex& ControlMutex() { return control_; }

 private:
  void Poke();
  void Drain();

  std::mutex control_;  // taken before m_
  mutable std::mutex m_;
  std::condition_variable cv_;
  uint64_t generation_ = 0;
  bool changeWaiting_ = false;  // a change waits for reads to end; new reads wait for it
  bool cancelPending_ = false;
  int readsUnderWay_ = 0;
  // Poked, under m_ and with a flag above set, to end a poll under way. Every read drains it
  // under m_ before polling, after checking the flags, so no poke is lost or stale. Reads wait
  // without a time limit, so without it no change could end them: the guard is not made
  // (std::system_error) when the system gives no descriptor for it.
  const int wake_;
  bool poked_ = false;  // the counter may be non-zero: the next read drains it
};

}  // namespace gps
