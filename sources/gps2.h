#pragma once
// The port reader: reads the receiver's port on a thread of its own and hands every batch it
// read to the UI thread, which alone changes the capture store.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "capture_store.h"

namespace gps {

// What the UI thread shows of a live capture.
class CaptureDisplay {
 public:
  virtual ~CaptureDisplay() = default;
  // Text of bytes just stored, for the end of the raw-text view.
  virtual void AppendCapturedText(std::string_view utf8) = 0;
  // The counters to show; they change at line ends and when the store fills up.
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

class TCOMTHREAD {
 public:
  // Created paused: nothing is read before the first Resume.
  TCOMTHREAD(CaptureStore& store, CaptureDisplay& display, UiPost post,
             PortReadFns port = SystemPortReadFns());
  ~TCOMTHREAD();
  TCOMTHREAD(const TCOMTHREAD&) = delete;
  TCOMTHREAD& operator=(const TCOMTHREAD&) = delete;

  // UI thread. Pauses do not nest: one Resume continues after any number of Suspends.
  void Resume();
  void Suspend();
  // Ends the thread and waits for it; interrupts a read or a hand-off under way.
  void Terminate();
  bool Running() const;
  // UI thread, for a fresh capture on the port of the given generation: batches read from an
  // older port and not yet shown are dropped, those of this port or a newer one are kept.
  void DiscardOlderThan(uint64_t portGeneration);

  // Passes through the read loop so far; lets tests see that an idle reader does not spin.
  uint64_t Passes() const { return passes_.load(); }

 private:
  void Execute();
  // UI thread: stores a batch, shows it, and releases the reader.
  void UpdateDisplay(const std::vector<uint8_t>& batch, uint64_t generation);
  // generation: that of the port the batch was read from. False when the reader is to end.
  bool HandOff(std::vector<uint8_t> batch, uint64_t generation);

  CaptureStore& store_;
  CaptureDisplay& display_;
  UiPost post_;
  PortReadFns port_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool run_ = false;
  bool terminated_ = false;
  bool handOffPending_ = false;
  uint64_t captureGeneration_ = 0;  // set by DiscardOlderThan
  std::atomic<uint64_t> passes_{0};
  std::thread thread_;
};

}  // namespace gps
