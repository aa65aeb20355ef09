// SPDX-License-Identifier: BSD-2-Clause
// The capture reader against a scripted port and a test-driven UI thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "core/cp1251.h"
#include "corpus.h"
#include "fake_ui.h"
#include "sources/capture_reader.h"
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
  CaptureReader::Wake WakeOn(test::UiQueue& ui) {
    return [this, &ui] { ui.Post([this] { Take(); }); };
  }
  void Take() {
    ++wakes;
    Show(reader->TakeArrived());
  }
  void Show(const Arrived& arrived) {
    if (arrived.rebuilt) text.clear();  // the store dropped old bytes: its text starts again
    text += arrived.text;
    bytes += arrived.bytes;
    if (arrived.logFailure) logFailures.push_back(*arrived.logFailure);
    if (arrived.counters)
      counters.emplace_back(arrived.counters->size, arrived.counters->lineCount);
    if (arrived.storeFull) ++fullNotices;
  }
  CaptureReader* reader = nullptr;
  std::string text;
  std::vector<std::pair<int32_t, int32_t>> counters;
  std::string bytes;
  std::vector<SessionLogStatus> logFailures;
  int wakes = 0;
  int fullNotices = 0;
};

using test::StoredNow;

struct Rig {
  explicit Rig(std::vector<std::size_t> chunks = {}) : port(std::move(chunks)) {}
  // Destroyed first: the reader must end before the port and queue it uses.
  ~Rig() { reader.reset(); }
  void Start() {
    reader = std::make_unique<CaptureReader>(*store, port, display.WakeOn(ui));
    display.reader = reader.get();
  }
  int32_t Stored() { return StoredNow(*reader, *store); }
  std::unique_ptr<CaptureStore> store = std::make_unique<CaptureStore>();
  RecordingDisplay display;
  test::UiQueue ui;
  ScriptedPort port;
  std::unique_ptr<CaptureReader> reader;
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
  CaptureReader reader(*store, port, display.WakeOn(ui));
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
  CaptureReader reader(*store, port, display.WakeOn(ui));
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

std::vector<uint8_t> TenStoresOfCorpus() {
  std::vector<uint8_t> all;
  while (all.size() < 10 * static_cast<std::size_t>(kStoreSize)) {
    for (const auto& path : test::CorpusFiles()) {
      const auto bytes = test::ReadBytes(path);
      all.insert(all.end(), bytes.begin(), bytes.end());
    }
  }
  return all;
}

// A session ten times the store: the store keeps the newest bytes and the view follows it,
// the log and the bytes handed to the UI have every byte in order.
TEST(Reader, AContinuousSessionKeepsTheNewestAndLogsEveryByte) {
  const auto sent = TenStoresOfCorpus();
  const auto logPath = std::filesystem::temp_directory_path() /
                       ("gps_reader_log_" + std::to_string(::getpid()) + ".gps");
  SessionLog log;
  ASSERT_TRUE(log.Open(logPath.string()).ok());
  Rig rig({1, 64, 300, 4096});
  rig.Start();
  rig.reader->KeepNewest(true);
  rig.reader->SetLog(&log);
  rig.reader->Resume();
  // In pieces of two stores, each taken by the UI before the next: far faster than any line,
  // within what the reader keeps for a UI that has not asked yet.
  constexpr std::size_t kPiece = 2 * kStoreSize;
  for (std::size_t at = 0; at < sent.size(); at += kPiece) {
    const std::size_t end = std::min(sent.size(), at + kPiece);
    rig.port.Feed({sent.begin() + static_cast<std::ptrdiff_t>(at),
                   sent.begin() + static_cast<std::ptrdiff_t>(end)});
    ASSERT_TRUE(rig.ui.PumpUntil([&] { return rig.display.bytes.size() == end; }))
        << rig.display.bytes.size() << " of " << end << " taken, " << rig.store->End() << " stored";
  }
  rig.reader->Suspend();
  rig.display.Show(rig.reader->TakeArrived());
  EXPECT_EQ(rig.display.fullNotices, 0);
  EXPECT_EQ(rig.store->End(), sent.size());
  const auto held = rig.store->Bytes();
  EXPECT_TRUE(
      std::equal(held.begin(), held.end(), sent.end() - static_cast<std::ptrdiff_t>(held.size())));
  EXPECT_GE(held.size(), static_cast<std::size_t>(kStoreSize - kStoreDropAtLeast - 1024));
  EXPECT_EQ(rig.store->LineCount(), std::count(sent.begin(), sent.end(), '\n'));
  EXPECT_EQ(rig.display.text, Cp1251ToUtf8(held));
  EXPECT_TRUE(std::equal(sent.begin(), sent.end(), rig.display.bytes.begin(),
                         rig.display.bytes.end(),
                         [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }));
  rig.reader.reset();
  EXPECT_TRUE(log.Close().ok());
  std::ifstream in(logPath, std::ios::binary);
  const std::vector<uint8_t> logged{std::istreambuf_iterator<char>(in), {}};
  std::filesystem::remove(logPath);
  EXPECT_TRUE(logged == sent);
}

// A log that fails is told to the UI once; the capture goes on.
TEST(Reader, ALogThatFailsIsToldOnceAndTheCaptureGoesOn) {
  const auto logPath = std::filesystem::temp_directory_path() /
                       ("gps_reader_gone_" + std::to_string(::getpid()) + ".gps");
  SessionLog log;
  ASSERT_TRUE(log.Open(logPath.string()).ok());
  Rig rig;
  rig.Start();
  rig.reader->SetLog(&log);
  rig.reader->Resume();
  rig.port.Feed({'a', '\n'});
  ASSERT_TRUE(rig.ui.PumpUntil([&] { return rig.Stored() == 2; }));
  std::filesystem::remove(logPath);
  std::this_thread::sleep_for(1100ms);  // the log looks once a second whether it has a name
  for (char c : std::string("bcdef")) {
    rig.port.Feed({static_cast<uint8_t>(c)});
    ASSERT_TRUE(rig.ui.PumpUntil([&] { return rig.display.bytes.back() == c; }));
  }
  rig.ui.PumpQuiet();
  ASSERT_EQ(rig.display.logFailures.size(), 1u);
  EXPECT_EQ(rig.display.logFailures[0].failure, SessionLogFailure::kRemoved);
  EXPECT_EQ(rig.display.text, "a\nbcdef");
}

}  // namespace
}  // namespace gps