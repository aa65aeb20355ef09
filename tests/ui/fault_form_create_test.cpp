// SPDX-License-Identifier: BSD-2-Clause
// The window created anew (FormCreate run a second time) while the reader it replaces still
// has a display update queued: the update must not reach the gone reader, nor the fresh store.

#include <chrono>
#include <functional>
#include <thread>

#include "live_fixture.h"

namespace gps::test {
namespace {

using namespace std::chrono_literals;

bool SpinUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  return done();
}

TEST_F(LiveFormTest, SecondFormCreateDropsTheOldReadersQueuedUpdate) {
  DeviceCommand();
  const std::string text = "$GPGGA,queued\r\n";
  ASSERT_TRUE(pty.Send(text));
  ASSERT_TRUE(SpinUntil([&] { return QueuedInput(pty.slave()) == static_cast<int>(text.size()); }));
  // No event loop runs from here: the reader reads, queues its update and waits for it.
  form->StartCapture();
  ASSERT_TRUE(SpinUntil([&] { return QueuedInput(pty.slave()) == 0; }));
  std::this_thread::sleep_for(200ms);  // from the read's end to the queued update

  form->StartFreshCapture();
  QCoreApplication::processEvents();
  QTest::qWait(100);
  EXPECT_EQ(store->Size(), 0) << "the old reader's bytes entered the fresh capture";

  // The new reader captures.
  DeviceCommand();
  Start();
  const std::vector<uint8_t> bytes = ReadBytes(CorpusDir() / "magellan315.gps");
  Send(bytes);
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(bytes.size())));
  EXPECT_TRUE(StoredBytes() == bytes);
}

}  // namespace
}  // namespace gps::test
