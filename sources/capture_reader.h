// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The capture reader: reads a byte source on a thread of its own and puts every batch it reads
// into the capture store at once. The UI thread asks it, once per frame, for what arrived
// since it last asked (TakeArrived); the reader only wakes the UI thread, once, when something
// arrived that it has not yet asked for, so a silent port costs the UI nothing. The UI thread
// reaches the store only through a hold (CaptureReader::Hold), so that the two threads never
// touch the store at the same time.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "core/capture_store.h"
#include "core/store_follower.h"
#include "sources/byte_source.h"
#include "sources/session_log.h"

namespace gps {

// A display frame: a byte that arrives is shown within this time. While bytes keep coming the
// reader reads once in a little less (so once per frame), and the display shows what each read
// brought at once (ui/window/display_pacer).
inline constexpr int kDisplayFrameMs = 50;
// How long the reader lets bytes queue up after a read that found few.
inline constexpr int kGatherMs = kDisplayFrameMs - 5;

// The two counters under the raw text: the bytes the store holds and its line count.
struct StoreCounters {
  int32_t size = 0;
  int32_t lineCount = 0;
  friend bool operator==(const StoreCounters&, const StoreCounters&) = default;
};

// What a live capture stored since the UI last asked.
struct Arrived {
  // The store gained bytes (or began afresh) since the UI last asked; text may still be empty.
  bool stored = false;
  std::string text;  // UTF-8, for the end of the raw-text view
  // The counters to show, when they changed: at line ends and when the store fills up.
  std::optional<StoreCounters> counters;
  // The store filled up and the reader paused itself; reported once.
  bool storeFull = false;
  // The store dropped old bytes to keep the newest (see KeepNewest): text is then the whole
  // store's text, in place of what the view shows.
  bool rebuilt = false;
  // With rebuilt: the capture offset of the text's first byte (CaptureStore::Begin).
  uint64_t textBegin = 0;
  // Every byte stored since the UI last asked, as it came (for the session's statistics),
  // also those the store has dropped again since; up to kMaxUntaken of them, the rest counted
  // in bytesLost.
  std::string bytes;
  uint64_t bytesLost = 0;
  // The store's size when the UI asked: what it holds now, for a UI that may not look itself.
  int32_t storeSize = 0;
  // Bytes in the session log so far (see SetLog).
  uint64_t logWritten = 0;
  // The session log failed since the UI last asked (see SetLog); reported once.
  std::optional<SessionLogStatus> logFailure;
};

class CaptureReader {
 public:
  // Large enough that a receiver sending flat out is taken in a few reads.
  static constexpr std::size_t kReceiveSize = 4096;
  // The stored bytes kept for a UI that has not asked for them: far more than a second at any
  // line speed, while a UI that does not ask for longer cannot make the program hold more.
  static constexpr std::size_t kMaxUntaken = 1 << 20;

  // Called on the reader's thread when something arrived that the UI thread has not asked for
  // yet; not called again before the next TakeArrived, except once more when the store fills
  // (see StoppedFull). It should only wake the UI thread.
  using Wake = std::function<void()>;

  // Created paused: nothing is read before the first Resume. source must outlive the reader.
  CaptureReader(CaptureStore& store, ByteSource& source, Wake wake);
  ~CaptureReader();
  CaptureReader(const CaptureReader&) = delete;
  CaptureReader& operator=(const CaptureReader&) = delete;

  // UI thread. Pauses do not nest: one Resume continues after any number of Suspends.
  void Resume();
  void Suspend();
  // Ends the thread and waits for it; interrupts a read under way or a batch held in a pause.
  void Terminate();
  bool Running() const;
  // The store filled up and the reader paused itself, not yet told by TakeArrived: the UI
  // shows everything now rather than with the next frame.
  bool StoppedFull() const;
  // UI thread: what arrived since the last time.
  [[nodiscard]] Arrived TakeArrived();
  // UI thread. On: a full store does not pause the reader; it keeps the newest bytes
  // (CaptureStore::AppendKeepingNewest).
  void KeepNewest(bool on);
  // UI thread. Every batch read from the current source goes to log too, before it is stored,
  // whatever the store keeps; nullptr: no log. log must outlive its use: until it is replaced,
  // or the reader ends.
  void SetLog(SessionLog* log);

  // UI thread: the store for the UI's own use. While a hold lives the reader stores nothing
  // (a batch it reads waits); the UI must not run its event loop meanwhile. A UI that changes
  // the store under a hold first takes the text and counters that arrived before it
  // (TakeArrived), and what it adds to the store then counts as shown.
  class Hold {
   public:
    ~Hold();
    Hold(Hold&&) = default;
    Hold& operator=(Hold&&) = delete;
    // The text and counters that arrived before the hold; a full store stays for the next
    // CaptureReader::TakeArrived, which the UI is woken for.
    [[nodiscard]] Arrived TakeArrived();
    // For a fresh capture on the source of the given generation: batches read from an older
    // source are dropped from now on, also one held across a pause; those of this source or a
    // newer one are kept.
    void DiscardOlderThan(uint64_t sourceGeneration);

   private:
    friend class CaptureReader;
    explicit Hold(CaptureReader& reader);
    CaptureReader* reader_;
    std::unique_lock<std::mutex> lock_;  // empty once moved from
    bool took_ = false;
  };
  [[nodiscard]] Hold HoldStore() { return Hold(*this); }

  // Passes through the read loop so far; lets tests see that an idle reader does not spin.
  uint64_t Passes() const { return passes_.load(); }

 private:
  void Execute();
  // Stores a batch read from the source of the given generation, waiting while paused. False
  // when the reader is to end.
  bool Store(std::span<const uint8_t> batch, uint64_t generation);
  // With mutex_ held: the text and counters not yet taken.
  Arrived TakeTextAndCounters();

  CaptureStore& store_;
  ByteSource& source_;
  Wake wake_;

  mutable std::mutex mutex_;
  std::condition_variable resume_;
  bool run_ = false;
  bool terminated_ = false;
  uint64_t captureGeneration_ = 0;  // set by Hold::DiscardOlderThan
  // What the UI has taken: the store's text as far as this follower saw; the counters after
  // the last line end (or at the full store) when they are new since; the full store once.
  StoreFollower shown_;
  std::optional<StoreCounters> counters_;
  bool storeFull_ = false;
  bool keepNewest_ = false;
  SessionLog* log_ = nullptr;
  bool logFailed_ = false;  // told, once, through Arrived::logFailure
  std::optional<SessionLogStatus> logFailure_;
  std::string untaken_;  // stored bytes the UI has not yet taken (Arrived::bytes)
  uint64_t untakenLost_ = 0;
  bool woken_ = false;  // the UI was woken and has not asked since
  std::atomic<uint64_t> passes_{0};
  // The reads' buffer, used only by the reader's thread: a batch stays in it until stored.
  std::array<uint8_t, kReceiveSize> receive_{};
  std::thread thread_;
};

}  // namespace gps
