// SPDX-License-Identifier: BSD-2-Clause
// Bytes the receiver sent while no capture ran wait in the terminal's input queue; a device
// command starts a fresh capture without them, and the lines sent after it arrive whole.

#include "live_fixture.h"

namespace gps::test {
namespace {

std::vector<uint8_t> Lines(const char* tag, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "$GPGGA,12000" + std::to_string(i) + ",4807.038,N,01131.000,E,1,08,0.9," + tag +
            ",M,46.9,M,,*47\r\n";
  }
  return {text.begin(), text.end()};
}

TEST_F(LiveFormTest, ADeviceCommandLeavesOutWhatWaitedInThePort) {
  DeviceCommand();
  Start();
  Pause();
  const std::vector<uint8_t> old = Lines("old", 5);
  ASSERT_TRUE(pty.Send(old));
  // Sent while paused: the five lines wait, unread, in the terminal.
  ASSERT_TRUE(QTest::qWaitFor(
      [this, &old] { return QueuedInput(pty.slave()) == static_cast<int>(old.size()); }, kWaitMs));

  DeviceCommand();
  Start();
  const std::vector<uint8_t> fresh = Lines("new", 3);
  Send(fresh);
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(fresh.size())));
  ASSERT_TRUE(AllSent());
  Pause();
  ExpectCaptured(fresh);
}

}  // namespace
}  // namespace gps::test
