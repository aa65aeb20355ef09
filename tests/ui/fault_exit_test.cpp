// SPDX-License-Identifier: BSD-2-Clause
// Leaving the program in each state of the capture reader not met elsewhere: never started,
// paused, paused with a wake still queued, and paused by a full store. The exit must end,
// close the port, leave the captured bytes as shown, and a new start must capture again.

#include <chrono>
#include <functional>
#include <thread>

#include "live_fixture.h"
#include "watchdog.h"

namespace gps::test {
namespace {

using namespace std::chrono_literals;

class ExitStateTest;

struct ExitCase {
  const char* name;
  std::function<void(ExitStateTest&)> reach;  // brings the window into the state
};

void PrintTo(const ExitCase& c, std::ostream* os) {
  *os << c.name;
}

class ExitStateTest : public LiveFormTest, public ::testing::WithParamInterface<ExitCase> {
 public:
  // The bytes the size label reports as captured; 0 for its design text.
  int32_t Reported() const { return TextOf("Label1").section(QLatin1Char(' '), 1).toInt() - 1; }

  // For the cases: the fixture's steps.
  void DoDeviceCommand() { DeviceCommand(); }
  void DoStart() { Start(); }
  void DoPause() { Pause(); }
  void DoSend(const std::vector<uint8_t>& bytes) { Send(bytes); }
  bool DoWaitStored(int32_t n) { return WaitStored(n); }
  CaptureStore& Store() { return *store; }
  gps::ui::CaptureWindow& Form() { return *form; }
  Pty& Terminal() { return pty; }
  std::size_t Messages() const { return messages.size(); }
};

const std::vector<uint8_t>& Sample() {
  static const std::vector<uint8_t> bytes = ReadBytes(CorpusDir() / "garmin17n.gps");
  return bytes;
}

TEST_P(ExitStateTest, ExitEndsClosesThePortAndKeepsWhatWasShown) {
  GetParam().reach(*this);
  const std::vector<uint8_t> shown = StoredBytes();
  const int32_t reported = std::max(Reported(), 0);
  {
    Watchdog watchdog(std::string("the exit, ") + GetParam().name, 10s);
    form.reset();
  }
  QCoreApplication::processEvents();  // a wake still queued for the gone window is dropped
  EXPECT_FALSE(PortIsOpen());
  EXPECT_EQ(OpenDescriptorsOn(pty.path()), 1);  // only the test's own
  EXPECT_TRUE(StoredBytes() == shown) << "the store changed after the exit";
  EXPECT_GE(store->Size(), reported);

  // The program started again captures from the same port.
  receiver.reset();
  ::tcflush(pty.slave(), TCIFLUSH);
  FormTest::SetUp();
  DeviceCommand();
  Start();
  const std::vector<uint8_t> bytes = ReadBytes(CorpusDir() / "magellan315.gps");
  Send(bytes);
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(bytes.size())));
  ExpectCaptured(bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Window, ExitStateTest,
    ::testing::Values(ExitCase{"NotStarted", [](ExitStateTest&) {}},
                      ExitCase{"OpenedNotStarted", [](ExitStateTest& w) { w.DoDeviceCommand(); }},
                      ExitCase{"Paused",
                               [](ExitStateTest& w) {
                                 w.DoDeviceCommand();
                                 w.DoStart();
                                 w.DoSend(Sample());
                                 ASSERT_TRUE(w.DoWaitStored(static_cast<int32_t>(Sample().size())));
                                 w.DoPause();
                               }},
                      ExitCase{"PausedWithAWakeQueued",
                               [](ExitStateTest& w) {
                                 w.DoDeviceCommand();
                                 // Fewer bytes than one read takes, delivered before the reader
                                 // first runs, so that an empty queue afterwards shows the reader
                                 // took them.
                                 const std::string text = "$GPGGA,queued\r\n";
                                 ASSERT_TRUE(w.Terminal().Send(text));
                                 const int slave = w.Terminal().slave();
                                 const auto until = [](const std::function<bool()>& done) {
                                   const auto deadline = std::chrono::steady_clock::now() + 30s;
                                   while (!done() && std::chrono::steady_clock::now() < deadline) {
                                     std::this_thread::sleep_for(1ms);
                                   }
                                   return done();
                                 };
                                 ASSERT_TRUE(until([&] {
                                   return QueuedInput(slave) == static_cast<int>(text.size());
                                 }));
                                 // No event loop runs from here: the reader reads, stores and
                                 // queues a wake for the window, which never runs it.
                                 w.Form().StartCapture();
                                 ASSERT_TRUE(until([&] { return QueuedInput(slave) == 0; }));
                                 w.Form().PauseCapture();
                                 ASSERT_FALSE(w.Form().Reader().Running());
                               }},
                      ExitCase{"PausedByAFullStore",
                               [](ExitStateTest& w) {
                                 w.DoDeviceCommand();
                                 const std::vector<uint8_t> front(kStoreSize - 100, 'x');
                                 w.Store().Append(front, '\n');
                                 w.DoStart();
                                 w.DoSend(Sample());
                                 ASSERT_TRUE(
                                     QTest::qWaitFor([&] { return w.Messages() > 0; }, kWaitMs));
                                 ASSERT_TRUE(w.Store().Full());
                                 ASSERT_FALSE(w.Form().Reader().Running());
                               }}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace gps::test
