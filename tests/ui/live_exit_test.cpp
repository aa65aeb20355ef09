// SPDX-License-Identifier: BSD-2-Clause
// Leaving the program while the capture reader runs: the window ends the reader, closes the
// port and returns. Finishing at all is the check; a watchdog ends a hung run.

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <thread>

#include "live_fixture.h"
#include "watchdog.h"

namespace gps::test {
namespace {

using namespace std::chrono_literals;

constexpr auto kExitLimit = 10s;

class ExitTest : public LiveFormTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ExitTest, ClosingWhileAReadWaits) {
  const bool comMapped = GetParam();
  if (!comMapped) ports.Set({});
  DeviceCommand();
  Start();
  // With COM1 missing the window says so and nothing starts: the reader waits paused.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return comMapped ? form->Reader().Passes() >= 1 : !form->SourceFailureText().isEmpty();
      },
      kWaitMs));
  {
    Watchdog watchdog("closing the window while a read waits", kExitLimit);
    form.reset();
  }
  EXPECT_FALSE(PortIsOpen());
  EXPECT_EQ(OpenDescriptorsOn(pty.path()), 1);  // only the test's own
}

INSTANTIATE_TEST_SUITE_P(Window, ExitTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "ComOpen" : "ComMissing"; });

TEST_F(LiveFormTest, ClosingWhileAWakeIsQueued) {
  DeviceCommand();
  Start();
  const std::string text = "$GPGGA,pending\r\n";
  ASSERT_TRUE(pty.Send(text));
  // No event loop runs: once the port's queue is empty the reader has stored the bytes and
  // queued a wake for the window to show them. The pseudo-terminal moves the bytes to the
  // port's queue a little after the write, so an empty queue right away proves nothing.
  std::this_thread::sleep_for(100ms);
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (QueuedInput(pty.slave()) != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(QueuedInput(pty.slave()), 0);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(ViewShown(), QString());
  {
    Watchdog watchdog("closing the window with a wake queued", kExitLimit);
    form.reset();
  }
  // The wake queued for the gone window is dropped, not run.
  QCoreApplication::processEvents();
  EXPECT_EQ(store->Size(), static_cast<int32_t>(text.size()));
  EXPECT_FALSE(PortIsOpen());
}

TEST_F(LiveFormTest, ExitCommandWhileCapturing) {
  DeviceCommand();
  Start();
  Send(ReadBytes(CorpusDir() / "nmea-rtk.gps"), {1, 50, 500us, 2});
  ASSERT_TRUE(QTest::qWaitFor([this] { return StoredNow() > 1000; }, kWaitMs));
  Watchdog watchdog("the exit command while capturing", kExitLimit);
  QTimer::singleShot(0, form.get(), [this] { Get<QAction>("N2")->trigger(); });
  EXPECT_EQ(QApplication::exec(), 0);
  form.reset();
  EXPECT_FALSE(PortIsOpen());
}

}  // namespace
}  // namespace gps::test
