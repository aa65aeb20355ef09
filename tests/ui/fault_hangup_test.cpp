// SPDX-License-Identifier: BSD-2-Clause
// The receiver vanishes while the window captures from it: the pseudo-terminal's master side
// closes under the running reader.

#include <time.h>

#include <chrono>

#include "live_fixture.h"
#include "sources/port_failure_text.h"
#include "stderr_capture.h"

namespace gps::test {
namespace {

std::vector<uint8_t> Text(std::string_view s) {
  return {s.begin(), s.end()};
}

// CPU time this process has used so far.
std::chrono::nanoseconds ProcessCpu() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// Descriptors of this process open on a terminal whose device node went with its master.
int OpenDescriptorsOnGone(const std::string& path) {
  return OpenDescriptorsOn(path) + OpenDescriptorsOn(path + " (deleted)");
}

TEST_F(LiveFormTest, ReceiverVanishingKeepsTheCaptureAndTheNextReceiverWorks) {
  // The line dies in the middle of a sentence.
  const std::vector<uint8_t> sent =
      Concat(ReadBytes(CorpusDir() / "garmin17n.gps"), Text("$GPGGA,123519,4807.0"));
  const GgaSelection gga = GgaSentences(sent);
  DeviceCommand();
  Start();
  Send(sent, {1, 60, std::chrono::microseconds(500), 3});
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(sent.size())));
  ASSERT_TRUE(AllSent());
  receiver.reset();

  StderrCapture err;
  pty.CloseMaster();
  // The reader meets the hang-up, then keeps waiting without spinning.
  const uint64_t hungUp = form->Reader().Passes();
  const auto cpuBefore = ProcessCpu();
  const auto wallBefore = std::chrono::steady_clock::now();
  QTest::qWait(500);
  // A pass on a hung-up port sleeps until the port changes; a reader polling the dead line
  // over and over would make thousands of passes, or burn its CPU within one.
  EXPECT_LT(form->Reader().Passes() - hungUp, 50u);
  EXPECT_LT(ProcessCpu() - cpuBefore, (std::chrono::steady_clock::now() - wallBefore) / 2)
      << "the process kept a processor busy while the line was dead";
  EXPECT_TRUE(form->Reader().Running());
  EXPECT_TRUE(messages.empty());
  ExpectCaptured(sent);
  // A pause and a restart look at the dead line again; it is still told only once.
  Pause();
  Start();
  QTest::qWait(100);
  EXPECT_EQ(err.Take(), PortHangUpText(kReceiverComNumber, pty.path()) + "\n");
  ExpectCaptured(sent);

  // What was captured can be selected and decoded, the cut sentence up to where it ends.
  ASSERT_NO_FATAL_FAILURE(ExpectSelectedAndDecoded(gga));

  // A receiver plugged in again, on a new terminal mapped as COM1: the device command takes
  // it and the capture runs as before.
  Pty second;
  ports.Set({{kReceiverComNumber, second.path()}});
  DeviceCommand();
  EXPECT_TRUE(PortIsOpen());
  EXPECT_EQ(OpenDescriptorsOnGone(pty.path()), 1);  // the dead line is let go: only ours
  Start();
  const std::vector<uint8_t> more = ReadBytes(CorpusDir() / "magellan315.gps");
  Receiver again(second.master(), more);
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(more.size())));
  ExpectCaptured(more);
  Pause();
  Click("Vybor1");
  EXPECT_EQ(Get<QListWidget>("ListBox1")->count(),
            static_cast<int>(GgaSentences(more).items.size()));
  form.reset();  // ends the reader before the terminal it reads goes
}

}  // namespace
}  // namespace gps::test
