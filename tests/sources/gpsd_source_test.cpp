// SPDX-License-Identifier: BSD-2-Clause
// The gpsd client against Debian's gpsd itself: each test runs its own gpsd on a
// pseudo-terminal and a free loopback port, feeds a recording through the terminal and checks
// what the client relays.

#include "sources/gpsd_source.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "corpus.h"
#include "gpsd_daemon.h"
#include "gpsd_wait.h"
#include "pseudo_terminal.h"
#include "receiver.h"
#include "silent_listener.h"
#include "source_drain.h"
#include "sources/gpsd_connect.h"
#include "valid_sentences.h"

namespace gps {
namespace {

using test::GpsdDaemon;

// The lines the source told, kept for the test.
class Told {
 public:
  GpsdSource::Tell Sink() {
    return [this](const std::string& line) {
      std::lock_guard lock(m_);
      lines_.push_back(line);
    };
  }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(m_);
    return lines_;
  }

 private:
  mutable std::mutex m_;
  std::vector<std::string> lines_;
};

GpsdAddress Loopback(uint16_t port, std::string device = {}) {
  GpsdAddress a;
  a.port = port;
  a.device = std::move(device);
  return a;
}

// A pseudo-terminal in raw mode, so that nothing the test writes is echoed or changed before
// gpsd sets the terminal up, and a gpsd reading it.
class GpsdOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::GpsdInstalled()) GTEST_SKIP() << "gpsd is not installed (scripts/deps.sh)";
    ASSERT_TRUE(pty_.MakeRaw());
    gpsd_ = std::make_unique<GpsdDaemon>(port_, pty_.path());
    ASSERT_GT(gpsd_->pid(), 0);
    ASSERT_TRUE(gpsd_->WaitUntilActive());
  }

  test::Pty pty_;
  const uint16_t port_ = test::FreeLoopbackPort();
  std::unique_ptr<GpsdDaemon> gpsd_;
  Told told_;
};

class GpsdRelay : public GpsdOnPty, public ::testing::WithParamInterface<const char*> {};

TEST_P(GpsdRelay, HandsOverExactlyTheSentencesWithRightChecksumsInOrderAndNoJson) {
  const auto recording = test::ReadBytes(test::CorpusDir() / GetParam());
  ASSERT_TRUE(test::EveryLineHasChecksum(recording));
  // gpsd checks every sentence's checksum and drops those that fail it.
  const std::string expected = test::ValidSentences(recording);

  GpsdSource source(Loopback(port_), told_.Sink());
  source.Open();
  ASSERT_TRUE(test::WaitConnected(source)) << ::testing::PrintToString(told_.Lines());
  test::SourceDrain drain(source);
  test::Receiver receiver(pty_.master(), recording, {.minChunk = 1, .maxChunk = 300});
  const std::string relayed = drain.WaitFor(expected.size());

  EXPECT_EQ(relayed, expected);
  EXPECT_EQ(relayed.find('{'), std::string::npos);
  EXPECT_TRUE(told_.Lines().empty());
}

// firefly-II: 23 of its 69 sentences have a wrong checksum; telit-he910: 83 kB of sentences.
INSTANTIATE_TEST_SUITE_P(Recordings, GpsdRelay,
                         ::testing::Values("firefly-II.gps", "telit-he910.gps"));

TEST_F(GpsdOnPty, NamedDeviceIsRelayedAndAnUnknownOneRefusedWithItsRemedy) {
  GpsdSource named(Loopback(port_, pty_.path()), told_.Sink());
  named.Open();
  ASSERT_TRUE(test::WaitConnected(named));
  test::SourceDrain drain(named);
  const std::string sentence = "$GPGLL,2638.1728,N,08011.3893,W,030131.000,A,A*41\r\n";
  ASSERT_TRUE(pty_.Send(sentence));
  EXPECT_EQ(drain.WaitFor(sentence.size()), sentence);

  GpsdSource unknown(Loopback(port_, "/dev/gps-nowhere"), told_.Sink());
  unknown.Open();
  EXPECT_FALSE(test::WaitConnected(unknown));
  EXPECT_EQ(told_.Lines(), std::vector<std::string>{
                               "gpsd on 127.0.0.1:" + std::to_string(port_) +
                               ": no device /dev/gps-nowhere; see gpsd's devices with gpspipe -w "
                               "-n 2, or leave the device out to read every device"});
}

TEST_F(GpsdOnPty, ListsTheDevicesGpsdReads) {
  const GpsdDeviceList list = AskGpsdDevices(Loopback(port_), kGpsdAnswerMs, -1);
  EXPECT_FALSE(list.failure) << GpsdFailureText(Loopback(port_), list.failure);
  EXPECT_EQ(list.paths, std::vector<std::string>{pty_.path()});
}

TEST(GpsdDeviceList, NothingListeningOrNoAnswerIsAFailure) {
  const GpsdDeviceList none = AskGpsdDevices(Loopback(test::FreeLoopbackPort()), 2000, -1);
  EXPECT_EQ(none.failure.reason, GpsdFailure::Reason::kNotListening);
  EXPECT_TRUE(none.paths.empty());
  test::MuteListener listener;
  const GpsdDeviceList mute = AskGpsdDevices(Loopback(listener.port()), 200, -1);
  EXPECT_EQ(mute.failure.reason, GpsdFailure::Reason::kNoAnswer);
}

TEST_F(GpsdOnPty, GpsdGoneKeepsTheBytesEndsTheReadsAndTheNextOpenReconnects) {
  GpsdSource source(Loopback(port_), told_.Sink());
  source.Open();
  ASSERT_TRUE(test::WaitConnected(source));
  const uint64_t firstGeneration = source.Generation();
  test::SourceDrain drain(source);
  const std::string before = "$GPGLL,2638.1728,N,08011.3893,W,030131.000,A,A*41\r\n";
  ASSERT_TRUE(pty_.Send(before));
  ASSERT_EQ(drain.WaitFor(before.size()), before);

  gpsd_->Kill();
  // The source tells once that gpsd went, and its reads then wait for the next change
  // instead of returning over and over.
  for (int i = 0; i < 3000 && told_.Lines().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(told_.Lines().size(), 1u);
  EXPECT_EQ(told_.Lines()[0],
            GpsdFailureText(source.Address(), {GpsdFailure::Reason::kGone, 0, {}}));
  EXPECT_FALSE(source.IsOpen());
  const uint64_t returns = drain.Returns();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(drain.Returns(), returns);
  EXPECT_EQ(drain.Bytes(), before);

  gpsd_->Restart();
  ASSERT_TRUE(gpsd_->WaitUntilActive());
  source.Open();
  ASSERT_TRUE(test::WaitConnected(source));
  EXPECT_GT(source.Generation(), firstGeneration);
  const std::string after = "$GPZDA,175504.00,11,12,2006,00,00*63\r\n";
  ASSERT_TRUE(pty_.Send(after));
  EXPECT_EQ(drain.WaitFor(before.size() + after.size()), before + after);
  EXPECT_EQ(told_.Lines().size(), 1u);
}

TEST(GpsdSourceFailures, NothingListeningIsToldWithTheRemedy) {
  const uint16_t port = test::FreeLoopbackPort();
  Told told;
  GpsdSource source(Loopback(port), told.Sink());
  source.Open();
  EXPECT_FALSE(test::WaitConnected(source));
  EXPECT_EQ(told.Lines(),
            std::vector<std::string>{"gpsd not running on 127.0.0.1:" + std::to_string(port) +
                                     "; start it (systemctl start gpsd) or use "
                                     "--com1"});
}

// A TCP server on a free loopback port that answers one connection with greeting (or with
// nothing) and keeps it open until the test ends.
class PlainServer {
 public:
  explicit PlainServer(std::string greeting) : greeting_(std::move(greeting)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 1);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      client_ = ::accept(listener_, nullptr, nullptr);
      if (client_ >= 0 && !greeting_.empty()) {
        (void)!::write(client_, greeting_.data(), greeting_.size());
      }
    });
  }
  ~PlainServer() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    if (client_ >= 0) ::close(client_);
    ::close(listener_);
  }
  uint16_t port() const { return port_; }

 private:
  std::string greeting_;
  int listener_ = -1;
  int client_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
};

TEST(GpsdSourceFailures, AListenerThatIsNotGpsdIsToldApart) {
  struct Case {
    std::string greeting;
    GpsdFailure::Reason reason;
  };
  const Case cases[] = {
      {"SSH-2.0-OpenSSH_9.2\r\n", GpsdFailure::Reason::kNotGpsd},
      {std::string(5000, 'x'), GpsdFailure::Reason::kNotGpsd},
      {"{\"class\":\"TPV\"}\r\n", GpsdFailure::Reason::kNotGpsd},
      {"$GPGLL,2638.1728,N,08011.3893,W,030131.000,A,A*41\r\n", GpsdFailure::Reason::kNotGpsd},
      {"", GpsdFailure::Reason::kNoAnswer},  // silent: given up after 2 s
  };
  for (const Case& c : cases) {
    PlainServer server(c.greeting);
    Told told;
    GpsdSource source(Loopback(server.port()), told.Sink());
    source.Open();
    EXPECT_FALSE(test::WaitConnected(source)) << c.greeting.substr(0, 20);
    EXPECT_EQ(told.Lines(),
              std::vector<std::string>{GpsdFailureText(source.Address(), {c.reason, 0, {}})})
        << c.greeting.substr(0, 20);
  }
  PlainServer server("HTTP/1.0 400 Bad Request\r\n");
  Told told;
  GpsdSource source(Loopback(server.port()), told.Sink());
  source.Open();
  test::WaitConnected(source);
  EXPECT_EQ(told.Lines(),
            std::vector<std::string>{"127.0.0.1:" + std::to_string(server.port()) +
                                     " is not gpsd (no VERSION report on connecting); give gpsd's "
                                     "address with --gpsd HOST[:PORT] (gpsd listens on 2947)"});
}

// gpsd's reports read as JSON: a gpsd that writes a space after the colon is gpsd all the same.
TEST(GpsdSourceFailures, AGreetingIsReadAsJsonNotAsText) {
  PlainServer server(
      "{\"class\": \"VERSION\", \"release\": \"3.25\"}\r\n{ \"class\" : \"WATCH\" }\r\n");
  Told told;
  GpsdSource source(Loopback(server.port()), told.Sink());
  source.Open();
  EXPECT_TRUE(test::WaitConnected(source)) << (told.Lines().empty() ? "" : told.Lines()[0]);
}

// Connects that wait in vain: Open returns at once, the failure is told once when the time is
// up, and a Close or a later Open cancels a connect under way, whose thread then ends, telling
// nothing.
TEST(GpsdSourceFailures, AConnectThatNeverCompletesIsToldOnceItsTimeIsUp) {
  test::FullBacklogListener listener;
  ASSERT_TRUE(listener.Filled());
  Told told;
  GpsdSource source(Loopback(listener.port()), told.Sink());
  const auto start = std::chrono::steady_clock::now();
  source.Open();
  EXPECT_TRUE(source.Connecting());
  EXPECT_FALSE(source.IsOpen());
  EXPECT_FALSE(test::WaitConnected(source));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kGpsdAnswerMs));
  EXPECT_EQ(told.Lines(),
            std::vector<std::string>{"gpsd on 127.0.0.1:" + std::to_string(listener.port()) +
                                     ": no answer within 2 s; check the address "
                                     "given with --gpsd and that gpsd runs there"});
}

// Waits until no connect's thread is left, also of a test before (a limit against hangs only).
int ConnectThreadsLeft() {
  for (int i = 0; i < 30000 && test::ThreadsNamed(test::kGpsdConnectThread) > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return test::ThreadsNamed(test::kGpsdConnectThread);
}

TEST(GpsdSourceFailures, ACloseOrAnOpenCancelsTheConnectUnderWay) {
  ASSERT_EQ(ConnectThreadsLeft(), 0);
  test::MuteListener listener;
  Told told;
  {
    GpsdSource source(Loopback(listener.port()), told.Sink());
    test::SourceDrain drain(source);  // a read waiting for the connection
    source.Open();
    for (int i = 0; i < 30000 && listener.Accepted() < 1; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(listener.Accepted(), 1);
    EXPECT_EQ(test::ThreadsNamed(test::kGpsdConnectThread), 1);
    source.Open();  // the first connect is cancelled and its socket closed
    for (int i = 0; i < 30000 && listener.ClosedByClient() < 1; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(listener.ClosedByClient(), 1);
    EXPECT_TRUE(source.Connecting());
    source.Close();
    EXPECT_FALSE(source.Connecting());
    EXPECT_FALSE(source.IsOpen());
    // The reads, which waited for a connection, still wait: the reader does not spin (the
    // Close's wake may end one read after the count).
    const uint64_t returns = drain.Returns();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LE(drain.Returns() - returns, 1u);
    source.Open();  // ended with the source, below
  }
  EXPECT_EQ(ConnectThreadsLeft(), 0);
  // Past the time limit of every connect: a cancelled one tells nothing, ever, and left no
  // connection open.
  std::this_thread::sleep_for(std::chrono::milliseconds(kGpsdAnswerMs + 200));
  EXPECT_EQ(listener.ClosedByClient(), listener.Accepted());
  EXPECT_TRUE(told.Lines().empty()) << ::testing::PrintToString(told.Lines());
}

TEST(GpsdSourceFailures, AReadWithoutConnectionWaitsForTheCancel) {
  GpsdSource source(Loopback(test::FreeLoopbackPort()));
  test::SourceDrain drain(source);
  source.CancelRead();
  // Ended by the cancel, the read starts again and waits: no spinning without a connection.
  for (int i = 0; i < 2000 && drain.Returns() == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GE(drain.Returns(), 1u);
  const uint64_t returns = drain.Returns();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(drain.Returns(), returns);
}

}  // namespace
}  // namespace gps
