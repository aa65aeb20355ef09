#include "port_reader.h"

#include <string>

#include "cp1251.h"
#include "serial_port.h"
#include "store_step.h"

namespace gps {

namespace {
// How long the reader lets further bytes queue up while a receiver sends: at 9600 baud about
// 8 bytes, so a receiver costs about 125 reads a second, and a byte still reaches the store
// well within 10 ms.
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

PortReader::PortReader(CaptureStore& store, CaptureDisplay& display, UiPost post, PortReadFns port)
    : store_(store),
      display_(display),
      post_(std::move(post)),
      port_(std::move(port)),
      collectedPos_(store.Sane() ? store.WritePos : 1) {  // what the store held is not live text
  thread_ = std::thread([this] { Execute(); });
}

PortReader::~PortReader() {
  Terminate();
}

void PortReader::Resume() {
  std::lock_guard lock(mutex_);
  run_ = true;
  wake_.notify_all();
}

void PortReader::Suspend() {
  {
    std::lock_guard lock(mutex_);
    if (!run_) return;
    run_ = false;
    wake_.notify_all();
  }
  // Unread bytes stay in the port's queue for the next Resume.
  port_.cancel();
}

void PortReader::Terminate() {
  {
    std::lock_guard lock(mutex_);
    terminated_ = true;
    run_ = false;
    wake_.notify_all();
  }
  port_.cancel();
  if (thread_.joinable()) thread_.join();
}

bool PortReader::Running() const {
  std::lock_guard lock(mutex_);
  return run_;
}

void PortReader::Execute() {
  // RxBuf belongs to this thread: a batch stays in it until it is stored.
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
    if (!Store({rx.data(), static_cast<std::size_t>(got)}, generation)) return;
  }
}

bool PortReader::Store(std::span<const uint8_t> batch, uint64_t generation) {
  bool wakeUi = false;
  bool tellFull = false;
  {
    // A batch read just as a pause came in is held until the reader runs again.
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return run_ || terminated_; });
    if (terminated_) return false;
    if (generation < captureGeneration_) return true;
    const AppendResult r = AppendCounting(store_, batch, kLiveLineEnd);
    // A full store pauses the reader in the step that filled it, so it reads no more.
    tellFull = store_.Full();
    if (tellFull) run_ = false;
    if (tellFull || r.lineEnds > 0) {
      countersPos_ = tellFull ? store_.WritePos : r.posAfterLast;
      countersLines_ = store_.LineCount;
      countersNew_ = true;
    }
    if (r.stored > 0 && !woken_ && !tellFull) {
      woken_ = true;
      wakeUi = true;
    }
  }
  // The store already holds the bytes; the UI only needs to know there is something to show.
  if (tellFull) {
    post_([this] { display_.StoreFull(); });
  } else if (wakeUi) {
    post_([this] { display_.BytesStored(); });
  }
  return true;
}

void PortReader::Collect() {
  std::lock_guard lock(mutex_);
  CollectLocked();
}

void PortReader::CollectLocked() {
  woken_ = false;
  if (store_.Sane() && collectedPos_ < store_.WritePos) {
    std::string text;
    AppendCp1251AsUtf8(text,
                       std::span(store_.CaptureBuffer)
                           .subspan(static_cast<std::size_t>(collectedPos_ - 1),
                                    static_cast<std::size_t>(store_.WritePos - collectedPos_)));
    collectedPos_ = store_.WritePos;
    if (!text.empty()) display_.AppendCapturedText(text);
  }
  if (countersNew_) {
    countersNew_ = false;
    display_.ShowCounters(countersPos_, countersLines_);
  }
}

PortReader::Hold::Hold(PortReader& reader) : reader_(&reader), lock_(reader.mutex_) {
  reader_->CollectLocked();
}

PortReader::Hold::~Hold() {
  if (!lock_.owns_lock()) return;
  // What the UI put into the store itself it shows itself; a reset starts the text afresh.
  const CaptureStore& store = reader_->store_;
  reader_->collectedPos_ = store.Sane() ? store.WritePos : 1;
}

void PortReader::Hold::DiscardOlderThan(uint64_t portGeneration) {
  reader_->captureGeneration_ = portGeneration;
}

}  // namespace gps
