// The window reading the receiver through Debian's gpsd: each test runs its own gpsd on the
// pseudo-terminal that plays the receiver and a free loopback port, and ends it by its pid.

#include <termios.h>

#include <memory>

#include "gpsd_daemon.h"
#include "gpsd_source.h"
#include "live_fixture.h"
#include "stderr_capture.h"
#include "valid_sentences.h"
#include "watchdog.h"

namespace gps::test {
namespace {

using namespace std::chrono_literals;

class GpsdWindowTest : public LiveFormTest {
 protected:
  void SetUp() override {
    if (!GpsdInstalled()) GTEST_SKIP() << "gpsd is not installed (scripts/deps.sh)";
    // Raw, so that nothing the receiver sends is echoed or changed before gpsd sets it up.
    termios t{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &t), 0);
    ::cfmakeraw(&t);
    ASSERT_EQ(::tcsetattr(pty.slave(), TCSANOW, &t), 0);
    daemon_ = std::make_unique<GpsdDaemon>(FreeLoopbackPort(), pty.path());
    ASSERT_GT(daemon_->pid(), 0);
    ASSERT_TRUE(daemon_->WaitUntilActive());
    // As --gpsd 127.0.0.1:PORT gives it.
    GpsdAddress address;
    address.port = daemon_->port();
    source_ = std::make_unique<GpsdSource>(address);
    gpsd = source_.get();
    LiveFormTest::SetUp();
  }
  void TearDown() override {
    LiveFormTest::TearDown();  // the window goes before its source and gpsd
    source_.reset();
    daemon_.reset();
  }

  std::unique_ptr<GpsdDaemon> daemon_;  // killed by pid when it goes, also after a failure
  std::unique_ptr<GpsdSource> source_;
};

TEST_F(GpsdWindowTest, CapturesSelectsAndDecodesTheSentencesGpsdRelays) {
  // telit-he910: 83 kB of sentences, those with a wrong checksum dropped by gpsd.
  const std::vector<uint8_t> recording = ReadBytes(CorpusDir() / "telit-he910.gps");
  ASSERT_TRUE(EveryLineHasChecksum(recording));
  const std::string valid = ValidSentences(recording);
  const std::vector<uint8_t> expected(valid.begin(), valid.end());
  const GgaSelection gga = GgaSentences(expected);
  ASSERT_FALSE(gga.items.empty());

  DeviceCommand();
  ASSERT_TRUE(source_->IsOpen());
  EXPECT_EQ(OpenDescriptorsOn(pty.path()), 1);  // only the test's own: COM1 stays closed
  EXPECT_TRUE(Enabled("Button5"));
  Start();
  Send(recording, {1, 300, 500us, 3});
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(expected.size())))
      << "stored " << store->Stored() << " of " << expected.size();
  ExpectCaptured(expected);  // no JSON of gpsd's among them
  EXPECT_TRUE(messages.empty());
  ASSERT_NO_FATAL_FAILURE(ExpectSelectedAndDecoded(gga));
}

TEST_F(GpsdWindowTest, GpsdGoneKeepsTheCaptureAndTheNextDeviceCommandConnectsAgain) {
  const std::vector<uint8_t> a = ReadBytes(CorpusDir() / "garmin17n.gps");
  const std::string b = "$GPGLL,2638.1728,N,08011.3893,W,030131.000,A,A*41\r\n";
  ASSERT_TRUE(EveryLineHasChecksum(a));
  const std::string validA = ValidSentences(a);
  DeviceCommand();
  Start();
  Send(a, {1, 200, 500us, 8});
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(validA.size())));

  StderrCapture err;
  daemon_->Kill();
  ASSERT_TRUE(QTest::qWaitFor([this] { return !source_->IsOpen(); }, kWaitMs));
  ExpectNoSpin();  // the reader waits for the next device command
  const std::string said = err.Take();
  EXPECT_EQ(said, GpsdFailureText(source_->Address(), {GpsdFailure::Reason::kGone, 0, {}}) + "\n");
  EXPECT_TRUE(messages.empty());  // the window stays silent, as for the port
  EXPECT_EQ(store->Stored(), static_cast<int32_t>(validA.size()));  // every byte kept

  daemon_->Restart();
  ASSERT_TRUE(daemon_->WaitUntilActive());
  DeviceCommand();
  ASSERT_TRUE(source_->IsOpen());
  EXPECT_EQ(store->WritePos, 1);
  ASSERT_TRUE(pty.Send(b));
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(b.size())));
  ExpectCaptured({b.begin(), b.end()});
}

TEST_F(GpsdWindowTest, ClosingWhileConnectedAndCapturing) {
  DeviceCommand();
  ASSERT_TRUE(source_->IsOpen());
  Start();
  Send(ReadBytes(CorpusDir() / "telit-he910.gps"), {1, 200, 500us, 4});
  ASSERT_TRUE(QTest::qWaitFor([this] { return StoredNow() > 1000; }, kWaitMs));
  {
    Watchdog watchdog("closing the window while reading through gpsd", 10s);
    form.reset();
  }
  EXPECT_FALSE(source_->IsOpen());
}

}  // namespace
}  // namespace gps::test
