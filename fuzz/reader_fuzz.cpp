// SPDX-License-Identifier: BSD-2-Clause
// The capture reader's batching against a scripted port: reads of sizes the input chooses,
// device commands (a new port and a reset), pauses, starts and stretches of UI work at points
// the input chooses, on a real reader thread. Afterwards the store must hold exactly the bytes
// the current port delivered after the last reset (as far as the store takes them), with the
// line count and the view's text to match.
//
// Input: pairs of bytes (operation, argument); the first 8 bytes also give the read sizes.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/capture_store.h"
#include "core/cp1251.h"
#include "fuzz_support.h"
#include "sources/capture_reader.h"
#include "stored_now.h"

namespace gps::fuzz {
namespace {

using namespace std::chrono_literals;

// A port whose bytes the harness feeds; a device command replaces it, and the bytes the old
// one still held go with it. Each read hands out at most the next size of the script.
class ScriptPort : public ByteSource {
 public:
  explicit ScriptPort(std::vector<uint16_t> sizes) : sizes_(std::move(sizes)) {}

  int ReadGathering(uint8_t* d, uint16_t n, int /*gatherMs*/, uint64_t& g) override {
    return Read(d, n, g);
  }
  void CancelRead() override { Cancel(); }
  uint64_t Generation() const override {
    std::lock_guard lock(m_);
    return generation_;
  }
  void Feed(const std::vector<uint8_t>& bytes) {
    std::lock_guard lock(m_);
    queued_.insert(queued_.end(), bytes.begin(), bytes.end());
    cv_.notify_all();
  }
  uint64_t Reopen() {
    std::lock_guard lock(m_);
    queued_.clear();
    return ++generation_;
  }
  std::size_t Queued() {
    std::lock_guard lock(m_);
    return queued_.size();
  }

 private:
  int Read(uint8_t* dest, uint16_t n, uint64_t& generation) {
    std::fill(dest, dest + n, 0);
    std::unique_lock lock(m_);
    cv_.wait_for(lock, 1ms, [this] { return !queued_.empty() || cancelled_; });
    cancelled_ = false;
    generation = generation_;
    std::size_t k = std::min<std::size_t>(n, queued_.size());
    if (!sizes_.empty()) k = std::min<std::size_t>(k, sizes_[next_++ % sizes_.size()]);
    std::copy_n(queued_.begin(), k, dest);
    queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(k));
    return static_cast<int>(k);
  }
  void Cancel() {
    std::lock_guard lock(m_);
    cancelled_ = true;
    cv_.notify_all();
  }

  mutable std::mutex m_;
  std::condition_variable cv_;
  std::deque<uint8_t> queued_;
  std::vector<uint16_t> sizes_;
  std::size_t next_ = 0;
  uint64_t generation_ = 0;
  bool cancelled_ = false;
};

// The UI thread's queue; the harness thread plays the UI thread.
class UiQueue {
 public:
  void Post(std::function<void()> task) {
    std::lock_guard lock(m_);
    tasks_.push_back(std::move(task));
    cv_.notify_all();
  }
  // Runs queued tasks until none comes within quiet.
  void Pump(std::chrono::microseconds quiet) {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(m_);
        if (!cv_.wait_for(lock, quiet, [this] { return !tasks_.empty(); })) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
};

// Asks for what arrived when woken, as the window does at its next frame.
struct Display {
  CaptureReader::Wake WakeOn(UiQueue& ui) {
    return [this, &ui] { ui.Post([this] { Show(reader->TakeArrived()); }); };
  }
  void Show(const Arrived& arrived) { text += arrived.text; }
  CaptureReader* reader = nullptr;
  std::string text;
};

using test::StoredNow;

}  // namespace
}  // namespace gps::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace gps;
  using namespace gps::fuzz;
  if (size < 8) return 0;
  std::vector<uint16_t> sizes;
  for (std::size_t i = 0; i < 8; ++i) sizes.push_back(static_cast<uint16_t>(data[i] + 1));

  // A store of its own: the reader reads it on its thread while the fuzzer checks it.
  static auto* const own = new CaptureStore();
  CaptureStore& store = *own;
  store.StartFresh();
  Display display;
  UiQueue ui;
  ScriptPort port(sizes);
  auto reader = std::make_unique<CaptureReader>(store, port, display.WakeOn(ui));
  display.reader = reader.get();
  reader->HoldStore().DiscardOlderThan(port.Reopen());

  std::vector<uint8_t> expected;  // what the current port delivered since the last reset
  uint8_t next = 'A';
  for (std::size_t i = 8; i + 1 < size; i += 2) {
    const uint8_t arg = data[i + 1];
    switch (data[i] % 6) {
      case 0: {  // the receiver sends
        const std::size_t n = std::size_t{arg} * arg * 2 + 1;
        std::vector<uint8_t> bytes(n);
        for (auto& b : bytes) {
          b = next;
          next = next == 'z' ? '\n' : next == '\n' ? 'A' : static_cast<uint8_t>(next + 1);
        }
        if (arg % 7 == 0) bytes[0] = static_cast<uint8_t>(0x80 + arg % 0x80);
        port.Feed(bytes);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        break;
      }
      case 1: {  // the device command: a new port, a fresh capture
        auto hold = reader->HoldStore();
        display.Show(hold.TakeArrived());
        display.text.clear();
        store.StartFresh();
        hold.DiscardOlderThan(port.Reopen());
        expected.clear();
        break;
      }
      case 2:
        reader->Suspend();
        break;
      case 3:
        if (StoredNow(*reader, store) < kStoreSize) reader->Resume();
        break;
      case 4:
        ui.Pump(std::chrono::microseconds(arg * 10));
        break;
      default:
        std::this_thread::sleep_for(std::chrono::microseconds(arg));
        break;
    }
  }

  // Run to the end of what was sent.
  const auto want = static_cast<int32_t>(std::min<std::size_t>(expected.size(), kStoreSize));
  if (StoredNow(*reader, store) < kStoreSize) reader->Resume();
  const auto giveUp = std::chrono::steady_clock::now() + 20s;
  while (!(StoredNow(*reader, store) == want && (port.Queued() == 0 || want == kStoreSize))) {
    GPS_CHECK(std::chrono::steady_clock::now() < giveUp);  // bytes lost or a reader stuck
    ui.Pump(200us);
  }
  ui.Pump(2ms);
  reader->Terminate();
  ui.Pump(0us);
  display.Show(reader->TakeArrived());

  GPS_CHECK(store.Size() == want);
  GPS_CHECK(std::equal(expected.begin(), expected.begin() + want, store.Bytes().begin()));
  GPS_CHECK(store.LineCount() == std::count(expected.begin(), expected.begin() + want, '\n'));
  GPS_CHECK(display.text == Cp1251ToUtf8({expected.data(), static_cast<std::size_t>(want)}));
  return 0;
}
