// SPDX-License-Identifier: BSD-2-Clause
// The port reader against a scripted port and a test-driven UI thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "core/cp1251.h"
#include "corpus.h"
#include "fake_ui.h"
#include "sources/port_reader.h"
#include "stored_now.h"

namespace gps {
namespace {

using namespace std::chrono_literals;

// Hands out fed bytes in chunks of a set pattern; waits briefly when it has none.
class ScriptedPort : public ByteSource {
 public:
  explicit ScriptedPort(std::vector<std::size_t> chunks = {}) : chunks_(std::move(chunks)) {}

  int ReadGathering(uint8_t* d, uint16_t n, int /*gatherMs*/, uint64_t& generation) override {
    generation = 0;  // one port all along
    return Read(d, n);
  }
  void CancelRead() override { Cancel(); }
  uint64_t Generation() const override { return 0; }

  void Feed(const std::vector<uint8_t>& bytes) {
    std::lock_guard lock(mutex_);
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    cv_.notify_all();
  }

  int Reads() {
    std::lock_guard lock(mutex_);
    return reads_;
  }
  std::size_t Unread() {
    std::lock_guard lock(mutex_);
    return data_.size();
  }

 private:
  int Read(uint8_t* dest, uint16_t n) {
    std::fill(dest, dest + n, 0);
    std::unique_lock lock(mutex_);
    ++reads_;
    cv_.wait_for(lock, 20ms, [this] { return !data_.empty() || cancelled_; });
    cancelled_ = false;
    std::size_t k = std::min<std::size_t>(n, data_.size());
    if (!chunks_.empty()) k = std::min(k, chunks_[next_++ % chunks_.size()]);
    std::copy_n(data_.begin(), k, dest);
    data_.erase(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(k));
    return static_cast<int>(k);
  }
  void Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    cv_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<uint8_t> data_;
  std::vector<std::size_t> chunks_;
  std::size_t next_ = 0;
  int reads_ = 0;
  bool cancelled_ = false;
};

// A UI thread that asks for what arrived as soon as it is woken, as the window does at its
// next frame.
struct RecordingDisplay {
  // The reader's wake: queues the question for the test-driven UI thread.
  PortReader::Wake WakeOn(test::UiQueue& ui) {
    return [this, &ui] { ui.Post([this] { Take(); }); };
  }
  void Take() {
    ++wakes;
    Show(reader->TakeArrived());
  }
  void Show(const Arrived& arrived) {
    text += arrived.text;
    if (arrived.counters)
      counters.emplace_back(arrived.counters->size, arrived.counters->lineCount);
    if (arrived.storeFull) ++fullNotices;
  }
  PortReader* reader = nullptr;
  std::string text;
  std::vector<std::pair<int32_t, int32_t>> counters;
  int wakes = 0;
  int fullNotices = 0;
};

using test::StoredNow;

struct Rig {
  explicit Rig(std::vector<std::size_t> chunks = {}) : port(std::move(chunks)) {}
  // Destroyed first: the reader must end before the port and queue it uses.
  ~Rig() { reader.reset(); }
  void Start() {
    reader = std::make_unique<PortReader>(*store, port, display.WakeOn(ui));
    display.reader = reader.get();
  }
  int32_t Stored() { return StoredNow(*reader, *store); }
  std::unique_ptr<CaptureStore> store = std::make_unique<CaptureStore>();
  RecordingDisplay display;
  test::UiQueue ui;
  ScriptedPort port;
  std::unique_ptr<PortReader> reader;
};

// What storing the bytes one at a time gives: the counters after the last LF.
std::pair<int32_t, int32_t> CountersAfterLastLf(const std::vector<uint8_t>& bytes) {
  const auto last = std::find(bytes.rbegin(), bytes.rend(), '\n');
  return {static_cast<int32_t>(bytes.rend() - last),
          static_cast<int32_t>(std::count(bytes.begin(), bytes.end(), '\n'))};
}

class ReaderBatches : public ::testing::TestWithParam<std::vector<std::size_t>> {};

TEST_P(ReaderBatches, AnySplitGivesTheSameStoreCountersAndText) {
  const auto bytes = test::ReadBytes(test::CorpusDir() / "nmea-rtk.gps");
  Rig rig(GetParam());
  rig.Start();
  rig.reader->Resume();
  rig.port.Feed(bytes);
  ASSERT_TRUE(rig.ui.PumpUntil([&] { return rig.Stored() == int32_t(bytes.size()); }));
  rig.ui.PumpQuiet();  // the UI answers the last wake
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), rig.store->Bytes().begin()));
  EXPECT_EQ(rig.store->LineCount(), std::count(bytes.begin(), bytes.end(), '\n'));
  EXPECT_EQ(rig.display.text, Cp1251ToUtf8(bytes));
  ASSERT_FALSE(rig.display.counters.empty());
  EXPECT_EQ(rig.display.counters.back(), CountersAfterLastLf(bytes));
  // Counters only ever move forward.
  EXPECT_TRUE(std::is_sorted(rig.display.counters.begin(), rig.display.counters.end()));
}

INSTANTIATE_TEST_SUITE_P(Reader, ReaderBatches,
                         ::testing::Values(std::vector<std::size_t>{1},
                                           std::vector<std::size_t>{256},
                                           std::vector<std::size_t>{1, 2, 3, 5, 8, 13, 70, 255},
                                           std::vector<std::size_t>{71, 1}));

TEST(Reader, SilentReceiverStoresNothing) {
  Rig rig;
  rig.Start();
  rig.reader->Resume();
  rig.ui.PumpUntil([&] { return rig.port.Reads() >= 5; });
  rig.ui.PumpQuiet();
  EXPECT_EQ(rig.store->Size(), 0);
  EXPECT_TRUE(rig.display.text.empty());
  EXPECT_TRUE(rig.display.counters.empty());
}

TEST(Reader, NothingIsReadBeforeTheFirstStartOrWhilePaused) {
  Rig rig;
  rig.port.Feed({'a', 'b', '\n'});
  rig.Start();
  rig.reader->Suspend();  // a pause before the first start needs no matching start
  rig.ui.PumpQuiet();
  EXPECT_EQ(rig.port.Reads(), 0);
  EXPECT_EQ(rig.port.Unread(), 3u);

  rig.reader->Resume();
  rig.reader->Resume();  // already running: stays running
  EXPECT_TRUE(rig.reader->Running());
  ASSERT_TRUE(rig.ui.PumpUntil([&] { return rig.Stored() == 3; }));

  rig.reader->Suspend();
  rig.reader->Suspend();
  EXPECT_FALSE(rig.reader->Running());
  rig.ui.PumpQuiet();
  const int readsWhenPaused = rig.port.Reads();
  rig.port.Feed({'c', 'd'});
  rig.ui.PumpQuiet(200ms);
  EXPECT_EQ(rig.port.Reads(), readsWhenPaused);
  EXPECT_EQ(rig.store->Size(), 3);

  rig.reader->Resume();  // one start continues after any number of pauses
  ASSERT_TRUE(rig.ui.PumpUntil([&] { return rig.Stored() == 5; }));
  rig.ui.PumpQuiet();
  EXPECT_EQ(rig.display.text, "ab\ncd");
}

TEST(Reader, StoresWithoutWaitingForTheUiThreadAndWakesItOnce) {
  Rig rig({4});
  rig.port.Feed({'1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c'});
  rig.Start();
  rig.reader->Resume();
  // The UI thread does not run: every batch is stored all the same, and one wake waits for it.
  while (rig.port.Unread() > 0) std::this_thread::yield();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(rig.ui.Pending(), 1u);
  {
    // While the UI holds the store, a batch read waits for it.
    auto hold = rig.reader->HoldStore();
    EXPECT_EQ(rig.store->Size(), 12);
    rig.display.Show(hold.TakeArrived());
    EXPECT_EQ(rig.display.text, "123456789abc");  // a hold first takes what was stored
    rig.port.Feed({'d', 'e'});
    while (rig.port.Unread() > 0) std::this_thread::yield();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(rig.store->Size(), 12);
  }
  ASSERT_TRUE(rig.ui.PumpUntil([&] { return rig.display.text.size() == 14; }));
  EXPECT_EQ(rig.display.text, "123456789abcde");
  EXPECT_EQ(rig.Stored(), 14);
}

TEST(Reader, FillingTheStorePausesAndTellsTheUserOnce) {
  Rig rig({64});
  const std::string front(kStoreSize - 10, 'x');
  rig.store->Append({reinterpret_cast<const uint8_t*>(front.data()), front.size()}, '\n');
  rig.Start();
  rig.reader->Resume();
  rig.port.Feed(std::vector<uint8_t>(200, 'y'));
  ASSERT_TRUE(rig.ui.PumpUntil([&] { return rig.display.fullNotices > 0; }));
  rig.ui.PumpQuiet();
  EXPECT_EQ(rig.display.fullNotices, 1);
  EXPECT_FALSE(rig.reader->Running());
  EXPECT_EQ(rig.store->Size(), kStoreSize);
  EXPECT_EQ(rig.display.text, std::string(10, 'y'));
  EXPECT_EQ(rig.display.counters.back(), std::make_pair(kStoreSize, 0));
  EXPECT_GT(rig.port.Unread(), 0u);  // the rest waits in the port, unread
}

TEST(Reader, AFullStoreWakesTheUiAgainWithoutWaitingForItToAsk) {
  Rig rig({4});
  const std::string front(kStoreSize - 10, 'x');
  rig.store->Append({reinterpret_cast<const uint8_t*>(front.data()), front.size()}, '\n');
  rig.Start();
  rig.reader->Resume();
  rig.port.Feed(std::vector<uint8_t>(20, 'y'));
  // The UI thread does not run: the first batch woke it, the batch that filled the store wakes
  // it once more, so that it shows the full store at once rather than with its next frame.
  while (rig.reader->Running()) std::this_thread::yield();
  EXPECT_TRUE(rig.reader->StoppedFull());
  EXPECT_EQ(rig.ui.Pending(), 2u);
  EXPECT_EQ(rig.port.Unread(), 10u);  // a read takes no more than there is room for
  rig.ui.PumpQuiet();
  EXPECT_EQ(rig.display.fullNotices, 1);
  EXPECT_FALSE(rig.reader->StoppedFull());
  EXPECT_EQ(rig.display.text, std::string(10, 'y'));
}

// A port whose read returns only when the test lets it, with the bytes the test gives: the
// bytes of a read that ends just as a pause comes in.
class GatedPort : public ByteSource {
 public:
  // A read not released within wait returns nothing.
  explicit GatedPort(std::chrono::milliseconds wait = 20ms) : wait_(wait) {}
  int ReadGathering(uint8_t* d, uint16_t n, int /*gatherMs*/, uint64_t& generation) override {
    return Read(d, n, generation);
  }
  void CancelRead() override { Cancel(); }
  uint64_t Generation() const override {
    std::lock_guard lock(mutex_);
    return generation_;
  }
  void WaitForRead() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return reading_; });
  }
  // Ends the read under way with bytes of the port of the given generation.
  void Release(std::vector<uint8_t> bytes, uint64_t generation = 0) {
    std::lock_guard lock(mutex_);
    give_ = std::move(bytes);
    generation_ = generation;
    released_ = true;
    cv_.notify_all();
  }
  int Reads() {
    std::lock_guard lock(mutex_);
    return reads_;
  }

 private:
  int Read(uint8_t* dest, uint16_t n, uint64_t& generation) {
    std::fill(dest, dest + n, 0);
    std::unique_lock lock(mutex_);
    ++reads_;
    reading_ = true;
    cv_.notify_all();
    cv_.wait_for(lock, wait_, [this] { return released_ || cancelled_; });
    reading_ = false;
    cancelled_ = false;
    generation = generation_;
    if (!released_) return 0;
    released_ = false;
    const std::size_t k = std::min<std::size_t>(n, give_.size());
    std::copy_n(give_.begin(), k, dest);
    give_.clear();
    return static_cast<int>(k);
  }

  void Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    cv_.notify_all();
  }

  const std::chrono::milliseconds wait_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<uint8_t> give_;
  uint64_t generation_ = 0;
  bool cancelled_ = false;
  bool reading_ = false;
  bool released_ = false;
  int reads_ = 0;
};

TEST(Reader, BytesHeldAcrossAPauseDoNotEnterTheCaptureAfterAReset) {
  auto store = std::make_unique<CaptureStore>();
  RecordingDisplay display;
  test::UiQueue ui;
  GatedPort port;
  PortReader reader(*store, port, display.WakeOn(ui));
  display.reader = &reader;
  reader.Resume();
  port.WaitForRead();
  reader.Suspend();                   // the pause comes in while the read is under way...
  port.Release({'o', 'l', 'd'});      // ...and the read ends with bytes all the same
  std::this_thread::sleep_for(50ms);  // the reader now holds them, paused
  EXPECT_EQ(ui.Pending(), 0u);
  // The device command: a fresh capture on a new port.
  {
    auto hold = reader.HoldStore();
    display.Show(hold.TakeArrived());
    store->StartFresh();
    hold.DiscardOlderThan(1);
  }
  reader.Resume();
  ASSERT_TRUE(ui.PumpUntil([&] { return port.Reads() >= 3; }));
  port.Release({'n', 'e', 'w'}, 1);
  ASSERT_TRUE(ui.PumpUntil([&] { return StoredNow(reader, *store) == 3; }));
  ui.PumpQuiet();
  EXPECT_EQ(StoredNow(reader, *store), 3);
  EXPECT_EQ(display.text, "new");
  EXPECT_EQ(store->Bytes().front(), 'n');
  reader.Terminate();
}

TEST(Reader, BytesOfTheNewPortReadAcrossADeviceCommandAreStored) {
  auto store = std::make_unique<CaptureStore>();
  RecordingDisplay display;
  test::UiQueue ui;
  GatedPort port(60s);
  PortReader reader(*store, port, display.WakeOn(ui));
  display.reader = &reader;
  reader.Resume();
  port.WaitForRead();
  // The device command runs to its end while the read waits, and the read then returns the
  // new port's bytes.
  {
    auto hold = reader.HoldStore();
    display.Show(hold.TakeArrived());
    store->StartFresh();
    hold.DiscardOlderThan(1);
  }
  port.Release({'n', 'e', 'w'}, 1);
  ASSERT_TRUE(ui.PumpUntil([&] { return StoredNow(reader, *store) == 3; }, 5s));
  ui.PumpQuiet();
  EXPECT_EQ(display.text, "new");
  EXPECT_EQ(StoredNow(reader, *store), 3);
  reader.Terminate();
}

TEST(Reader, EndsPromptlyWhileAWakeIsQueuedOrAReadWaits) {
  {
    Rig rig;
    rig.port.Feed({'a'});
    rig.Start();
    rig.reader->Resume();
    while (rig.ui.Pending() == 0) std::this_thread::yield();
    rig.reader->Terminate();  // the UI thread never answered the wake
    EXPECT_FALSE(rig.reader->Running());
  }
  {
    Rig rig;
    rig.Start();
    rig.reader->Resume();
    rig.ui.PumpUntil([&] { return rig.port.Reads() >= 1; });
    rig.reader->Terminate();
    EXPECT_EQ(rig.store->Size(), 0);
  }
}

}  // namespace
}  // namespace gps
