// SPDX-License-Identifier: BSD-2-Clause
// The window reading the receiver through Debian's gpsd: each test runs its own gpsd on the
// pseudo-terminal that plays the receiver and a free loopback port, and ends it by its pid.

#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

#include "gpsd_daemon.h"
#include "gpsd_wait.h"
#include "live_fixture.h"
#include "silent_listener.h"
#include "sources/gpsd_source.h"
#include "stderr_capture.h"
#include "valid_sentences.h"
#include "watchdog.h"

namespace gps::test {
namespace {

using namespace std::chrono_literals;

// The window with gpsd's address on a loopback port, where a test runs gpsd or something else.
class GpsdAddressTest : public LiveFormTest {
 protected:
  void SetUpOn(uint16_t port) {
    if (!GpsdInstalled()) GTEST_SKIP() << "gpsd is not installed (scripts/deps.sh)";
    // Raw, so that nothing the receiver sends is echoed or changed before gpsd sets it up.
    ASSERT_TRUE(pty.MakeRaw());
    // As --gpsd 127.0.0.1:PORT gives it.
    GpsdAddress address;
    address.port = port;
    source_ = std::make_unique<GpsdSource>(address);
    gpsd = source_.get();
    LiveFormTest::SetUp();
  }
  void TearDown() override {
    LiveFormTest::TearDown();  // the window goes before its source and gpsd
    source_.reset();
    daemon_.reset();
  }

  // gpsd on the pseudo-terminal and port, reporting its device active.
  void StartGpsd(uint16_t port) {
    daemon_ = std::make_unique<GpsdDaemon>(port, pty.path());
    ASSERT_GT(daemon_->pid(), 0);
    ASSERT_TRUE(daemon_->WaitUntilActive());
  }
  // One sentence from the receiver through gpsd, stored and shown as the whole capture.
  void ExpectRelayedAlone(const std::string& sentence) {
    ASSERT_TRUE(pty.Send(sentence));
    ASSERT_TRUE(WaitStored(static_cast<int32_t>(sentence.size())));
    ExpectCaptured({sentence.begin(), sentence.end()});
  }
  // Runs the window's event loop until the connect the device command began has ended.
  bool Connected() {
    (void)QTest::qWaitFor([this] { return !source_->Connecting(); }, kWaitMs);
    return source_->IsOpen();
  }

  std::unique_ptr<GpsdDaemon> daemon_;  // killed by pid when it goes, also after a failure
  std::unique_ptr<GpsdSource> source_;
};

class GpsdWindowTest : public GpsdAddressTest {
 protected:
  void SetUp() override {
    if (!GpsdInstalled()) GTEST_SKIP() << "gpsd is not installed (scripts/deps.sh)";
    const uint16_t port = FreeLoopbackPort();
    StartGpsd(port);
    if (!HasFatalFailure()) SetUpOn(port);
  }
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
  ASSERT_TRUE(Connected());
  EXPECT_EQ(OpenDescriptorsOn(pty.path()), 1);  // only the test's own: COM1 stays closed
  EXPECT_TRUE(Enabled("Button5"));
  Start();
  Send(recording, {1, 300, 500us, 3});
  ASSERT_TRUE(WaitStored(static_cast<int32_t>(expected.size())))
      << "stored " << store->Size() << " of " << expected.size();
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
  ASSERT_TRUE(Connected());  // gpsd relays to a client only what arrives after its watch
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
  EXPECT_EQ(store->Size(), static_cast<int32_t>(validA.size()));  // every byte kept

  daemon_->Restart();
  ASSERT_TRUE(daemon_->WaitUntilActive());
  DeviceCommand();
  EXPECT_EQ(store->Size(), 0);
  ASSERT_TRUE(Connected());
  ExpectRelayedAlone(b);
}

TEST_F(GpsdWindowTest, ClosingWhileConnectedAndCapturing) {
  DeviceCommand();
  ASSERT_TRUE(Connected());
  Start();
  Send(ReadBytes(CorpusDir() / "telit-he910.gps"), {1, 200, 500us, 4});
  ASSERT_TRUE(QTest::qWaitFor([this] { return StoredNow() > 1000; }, kWaitMs));
  {
    Watchdog watchdog("closing the window while reading through gpsd", 10s);
    form.reset();
  }
  EXPECT_FALSE(source_->IsOpen());
}

// gpsd's port held by a listener that accepts and never answers, as a gpsd that hangs would.
class SilentGpsdWindowTest : public GpsdAddressTest {
 protected:
  void SetUp() override { SetUpOn(listener_.port()); }
  MuteListener listener_;
};

TEST_F(SilentGpsdWindowTest, TheDeviceCommandReturnsAtOnceAndTheFailureIsToldWhenTheTimeIsUp) {
  StderrCapture err;
  const auto start = std::chrono::steady_clock::now();
  DeviceCommand();
  // The command is done, the connect waits: the fresh capture is shown, and the UI thread
  // serves its event loop and the start and pause commands meanwhile.
  EXPECT_TRUE(source_->Connecting());
  EXPECT_EQ(TextOf("Label1"), Q(StoreSizeText(0)));
  EXPECT_TRUE(Enabled("Button5"));
  std::optional<bool> connectingWhenServed;
  QTimer::singleShot(0, form.get(), [&] { connectingWhenServed = source_->Connecting(); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return connectingWhenServed.has_value(); }, kWaitMs));
  EXPECT_TRUE(*connectingWhenServed);
  ASSERT_TRUE(QTest::qWaitFor([&] { return listener_.Accepted() == 1; }, kWaitMs));
  Start();
  EXPECT_TRUE(form->Reader().Running());
  ExpectNoSpin();  // the reader waits for the connection without spinning
  Pause();
  EXPECT_TRUE(Enabled("Vybor1"));
  Start();

  // Told once the time allowed is up, in the one line of a port failure, and in the window's
  // status line rather than a box.
  EXPECT_FALSE(Connected());
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kGpsdAnswerMs));
  EXPECT_EQ(err.TakeProgramLines(),
            GpsdFailureText(source_->Address(), {GpsdFailure::Reason::kNoAnswer, 0, {}}) + "\n");
  EXPECT_TRUE(messages.empty());
  // The window says so too, and nothing is left to start.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !form->SourceFailureText().isEmpty(); }, kWaitMs));
  EXPECT_TRUE(form->SourceFailureText().startsWith(QStringLiteral("gpsd на ")));
  EXPECT_FALSE(Enabled("Button5"));
  EXPECT_FALSE(Enabled("Button6"));
  // The connection given up is closed.
  EXPECT_TRUE(QTest::qWaitFor([&] { return listener_.ClosedByClient() == 1; }, kWaitMs));

  // gpsd answers there now: the next device command connects, and "Запуск" captures.
  listener_.Stop();
  ASSERT_NO_FATAL_FAILURE(StartGpsd(listener_.port()));
  DeviceCommand();
  ASSERT_TRUE(Connected());
  Start();
  ExpectRelayedAlone("$GPGLL,2638.1728,N,08011.3893,W,030131.000,A,A*41\r\n");
}

TEST_F(SilentGpsdWindowTest, ADeviceCommandOrTheWindowsEndCancelsTheConnectUnderWay) {
  ASSERT_TRUE(QTest::qWaitFor([] { return ThreadsNamed(kGpsdConnectThread) == 0; }, kWaitMs));
  StderrCapture err;
  DeviceCommand();
  Start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return listener_.Accepted() == 1; }, kWaitMs));
  EXPECT_EQ(ThreadsNamed(kGpsdConnectThread), 1);

  // The next device command gives the first connect up at once and begins another.
  DeviceCommand();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return listener_.Accepted() == 2 && listener_.ClosedByClient() == 1; }, kWaitMs));
  EXPECT_TRUE(source_->Connecting());
  ASSERT_TRUE(QTest::qWaitFor([] { return ThreadsNamed(kGpsdConnectThread) == 1; }, kWaitMs));

  // The window's end while connecting: the connect is given up too, its thread ends.
  {
    Watchdog watchdog("closing the window while connecting to gpsd", 10s);
    form.reset();
  }
  EXPECT_FALSE(source_->Connecting());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return ThreadsNamed(kGpsdConnectThread) == 0 && listener_.ClosedByClient() == 2; },
      kWaitMs));
  // A connect given up tells nothing, also once its time would have been up.
  QTest::qWait(kGpsdAnswerMs + 200);
  EXPECT_EQ(err.Take(), "");
  EXPECT_EQ(listener_.Accepted(), 2);
}

}  // namespace
}  // namespace gps::test
