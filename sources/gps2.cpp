#include "gps2.h"

#include <string>

#include "serial_port.h"
#include "store_step.h"

namespace gps {

namespace {
// How long the reader lets further bytes queue up while a receiver sends: at 9600 baud about
// 8 bytes, so a receiver costs about 125 hand-offs a second, and a byte still reaches the
// store well within 10 ms.
constexpr int kGatherMs = 8;
}  // namespace

PortReadFns PortReadFnsOf(SerialPort& port) {
  // No time limit: a silent port leaves the reader asleep until bytes, a pause, the end or a
  // change of the port wake it.
  return {[&port](uint8_t* dest, uint16_t n, uint64_t& generation) {
            return port.ReadGathering(dest, n, kGatherMs, generation);
          },
          [&port] { port.CancelRead(); }};
}

PortReadFns SystemPortReadFns() {
  return PortReadFnsOf(DefaultPort());
}

TCOMTHREAD::TCOMTHREAD(CaptureStore& store, CaptureDisplay& display, UiPost post, PortReadFns port)
    : store_(store), display_(display), post_(std::move(post)), port_(std::move(port)) {
  thread_ = std::thread([this] { Execute(); });
}

TCOMTHREAD::~TCOMTHREAD() {
  Terminate();
}

void TCOMTHREAD::Resume() {
  std::lock_guard lock(mutex_);
  run_ = true;
  wake_.notify_all();
}

void TCOMTHREAD::Suspend() {
  {
    std::lock_guard lock(mutex_);
    if (!run_) return;
    run_ = false;
    wake_.notify_all();
  }
  // Unread bytes stay in the port's queue for the next Resume.
  port_.cancel();
}

void TCOMTHREAD::Terminate() {
  {
    std::lock_guard lock(mutex_);
    terminated_ = true;
    run_ = false;
    wake_.notify_all();
  }
  port_.cancel();
  if (thread_.joinable()) thread_.join();
}

void TCOMTHREAD::DiscardOlderThan(uint64_t portGeneration) {
  std::lock_guard lock(mutex_);
  captureGeneration_ = portGeneration;
}

bool TCOMTHREAD::Running() const {
  std::lock_guard lock(mutex_);
  return run_;
}

void TCOMTHREAD::Execute() {
  // RxBuf belongs to this thread; the UI thread only ever sees copies of it.
  auto& rx = store_.RxBuf;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return run_ || terminated_; });
      if (terminated_) return;
    }
    ++passes_;
    // The port tells which port the bytes came from: bytes of a port replaced by a device
    // command are dropped, also when held across a pause, while those of the new port are
    // kept, also when the read began before the command.
    uint64_t generation = 0;
    const int got = port_.read(rx.data(), static_cast<uint16_t>(rx.size()), generation);
    if (got <= 0) continue;
    std::vector<uint8_t> batch(rx.begin(), rx.begin() + got);
    if (!HandOff(std::move(batch), generation)) return;
  }
}

bool TCOMTHREAD::HandOff(std::vector<uint8_t> batch, uint64_t generation) {
  {
    // The UI thread shows one batch at a time: while it has not taken the last one, this one
    // waits here and later bytes wait in the port's queue. Waiting before the hand-off rather
    // than after it lets the reader sleep once per batch, in the port's poll. A batch read
    // just as a pause came in is held until the reader runs again.
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return (run_ && !handOffPending_) || terminated_; });
    if (terminated_) return false;
    handOffPending_ = true;
  }
  post_([this, b = std::move(batch), generation] { UpdateDisplay(b, generation); });
  return true;
}

void TCOMTHREAD::UpdateDisplay(const std::vector<uint8_t>& batch, uint64_t generation) {
  bool stale = false;
  {
    std::lock_guard lock(mutex_);
    stale = generation < captureGeneration_;
    if (stale) handOffPending_ = false;
  }
  if (stale) {
    wake_.notify_all();
    return;
  }
  std::string text;
  const AppendResult r = StoreBytes(store_, batch, kLiveLineEnd, text);
  if (r.stored > 0) display_.AppendCapturedText(text);
  const bool full = store_.Full();
  if (full) {
    display_.ShowCounters(store_.WritePos, store_.LineCount);
  } else if (r.lineEnds > 0) {
    display_.ShowCounters(r.posAfterLast, store_.LineCount);
  }
  bool tellFull = false;
  {
    // A full store pauses the reader in the same step that releases it, so it reads no more.
    std::lock_guard lock(mutex_);
    handOffPending_ = false;
    if (full) {
      tellFull = run_ || r.stored > 0;  // once per fill, not for a batch queued behind it
      run_ = false;
    }
  }
  wake_.notify_all();
  if (tellFull) display_.StoreFull();
}

}  // namespace gps
