#pragma once
// The port reader: reads the receiver's port on a thread of its own and puts every batch it
// reads into the capture store at once. The UI thread is woken at most once for what it has
// not yet taken, and takes it when it shows a frame; it reaches the store only through a hold
// (PortReader::Hold), so that the two threads never touch the store at the same time.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string_view>
#include <thread>

#include "capture_store.h"

namespace gps {

// What the UI thread shows of a live capture. All calls come on the UI thread.
class CaptureDisplay {
 public:
  virtual ~CaptureDisplay() = default;
  // The reader stored bytes the UI has not taken yet; the UI takes them (PortReader::Collect)
  // when it next shows a frame. Not called again before that.
  virtual void BytesStored() = 0;
  // From Collect: text of the bytes stored since the last one, for the end of the raw-text view.
  virtual void AppendCapturedText(std::string_view utf8) = 0;
  // From Collect: the counters to show; they change at line ends and when the store fills up.
  virtual void ShowCounters(int32_t writePos, int32_t lineCount) = 0;
  // The store is full and the reader has paused itself.
  virtual void StoreFull() = 0;
};

class SerialPort;

// How the reader reaches the port; the program uses its port's Read and CancelRead.
struct PortReadFns {
  // Returns the bytes read and sets generation to that of the port they came from.
  std::function<int(uint8_t* dest, uint16_t n, uint64_t& generation)> read;
  std::function<void()> cancel;  // makes a read under way return at once
};
// Reads from port, which must outlive the reader.
PortReadFns PortReadFnsOf(SerialPort& port);
// Reads from the default port (ReadPort and CancelPortRead).
PortReadFns SystemPortReadFns();

// Queues a task for the UI thread; tasks run in the order they were queued.
using UiPost = std::function<void(std::function<void()>)>;

class PortReader {
 public:
  // Created paused: nothing is read before the first Resume.
  PortReader(CaptureStore& store, CaptureDisplay& display, UiPost post,
             PortReadFns port = SystemPortReadFns());
  ~PortReader();
  PortReader(const PortReader&) = delete;
  PortReader& operator=(const PortReader&) = delete;

  // UI thread. Pauses do not nest: one Resume continues after any number of Suspends.
  void Resume();
  void Suspend();
  // Ends the thread and waits for it; interrupts a read under way or a batch held in a pause.
  void Terminate();
  bool Running() const;
  // UI thread: hands what was stored since the last time to the display.
  void Collect();

  // UI thread: the store for the UI's own use. While a hold lives the reader stores nothing
  // (a batch it reads waits); the UI must not run its event loop meanwhile. Taking a hold first
  // collects, and what the UI adds to the store under it counts as shown.
  class Hold {
   public:
    ~Hold();
    Hold(Hold&&) = default;
    Hold& operator=(Hold&&) = delete;
    // For a fresh capture on the port of the given generation: batches read from an older port
    // are dropped from now on, also one held across a pause; those of this port or a newer one
    // are kept.
    void DiscardOlderThan(uint64_t portGeneration);

   private:
    friend class PortReader;
    explicit Hold(PortReader& reader);
    PortReader* reader_;
    std::unique_lock<std::mutex> lock_;  // empty once moved from
  };
  [[nodiscard]] Hold HoldStore() { return Hold(*this); }

  // Passes through the read loop so far; lets tests see that an idle reader does not spin.
  uint64_t Passes() const { return passes_.load(); }

 private:
  void Execute();
  // Stores a batch read from the port of the given generation, waiting while paused. False when
  // the reader is to end.
  bool Store(std::span<const uint8_t> batch, uint64_t generation);
  // With mutex_ held: hands the text and counters not yet taken to the display.
  void CollectLocked();

  CaptureStore& store_;
  CaptureDisplay& display_;
  UiPost post_;
  PortReadFns port_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool run_ = false;
  bool terminated_ = false;
  uint64_t captureGeneration_ = 0;  // set by Hold::DiscardOlderThan
  // What the UI has taken: the store's text up to this position, and whether the counters
  // after the last line end (or at the full store) are new since.
  int32_t collectedPos_ = 1;
  bool countersNew_ = false;
  int32_t countersPos_ = 1;
  int32_t countersLines_ = 0;
  bool woken_ = false;  // BytesStored is queued or not yet answered by a Collect
  std::atomic<uint64_t> passes_{0};
  std::thread thread_;
};

}  // namespace gps
