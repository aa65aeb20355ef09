// SPDX-License-Identifier: BSD-2-Clause
// NMEA over the network: a TCP server and UDP senders in the test, on free loopback ports,
// and what the source hands the reader and tells.

#include "sources/net_source.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gpsd_daemon.h"
#include "silent_listener.h"
#include "source_drain.h"
#include "tcp_peer.h"
#include "udp_sender.h"
#include "watchdog.h"

namespace gps {
namespace {

// What the source told and which failures it reported, kept for the test.
class Told {
 public:
  NetSource::Tell Sink() {
    return [this](const std::string& line) {
      std::lock_guard lock(m_);
      lines_.push_back(line);
    };
  }
  NetSource::Failed Failures() {
    return [this](const NetFailure& f) {
      std::lock_guard lock(m_);
      reasons_.push_back(f.reason);
    };
  }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(m_);
    return lines_;
  }
  std::vector<NetFailure::Reason> Reasons() const {
    std::lock_guard lock(m_);
    return reasons_;
  }
  // Waits until count lines were told (a limit against hangs only).
  std::vector<std::string> WaitForLines(std::size_t count) const {
    for (int i = 0; i < 60000 && Lines().size() < count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Lines();
  }

 private:
  mutable std::mutex m_;
  std::vector<std::string> lines_;
  std::vector<NetFailure::Reason> reasons_;
};

NetAddress Tcp(uint16_t port) {
  return {NetAddress::Kind::kTcp, "127.0.0.1", port};
}
NetAddress Udp(uint16_t port) {
  return {NetAddress::Kind::kUdp, "127.0.0.1", port};
}

// Every byte value, NUL and 0x1A among them, in an order no line structure explains.
std::string AllBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) % 256);
  return bytes;
}

bool WaitOpen(const NetSource& source) {
  for (int i = 0; i < 60000 && source.Connecting(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return source.IsOpen();
}

TEST(NetAddressTest, TcpAndUdpAddressesAreReadOrRefused) {
  struct Case {
    const char* text;
    bool tcp;
    std::optional<std::pair<std::string, uint16_t>> parsed;
  };
  using P = std::pair<std::string, uint16_t>;
  const Case cases[] = {
      {"127.0.0.1:10110", true, P{"127.0.0.1", 10110}},
      {"gps.local:2000", true, P{"gps.local", 2000}},
      {"[::1]:10110", true, P{"::1", 10110}},
      {"10110", true, std::nullopt},
      {":10110", true, std::nullopt},
      {"host:", true, std::nullopt},
      {"host:0", true, std::nullopt},
      {"host:65536", true, std::nullopt},
      {"host:12a", true, std::nullopt},
      {"::1:10110", true, std::nullopt},
      {"[::1:10110", true, std::nullopt},
      {"[]:10110", true, std::nullopt},
      {"10110", false, P{"0.0.0.0", 10110}},
      {"127.0.0.1:10110", false, P{"127.0.0.1", 10110}},
      {"[::1]:65535", false, P{"::1", 65535}},
      {"", false, std::nullopt},
      {"0", false, std::nullopt},
      {"-5", false, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto a = c.tcp ? ParseTcpAddress(c.text) : ParseUdpAddress(c.text);
    ASSERT_EQ(a.has_value(), c.parsed.has_value()) << c.text;
    if (!a) continue;
    EXPECT_EQ(a->kind, c.tcp ? NetAddress::Kind::kTcp : NetAddress::Kind::kUdp) << c.text;
    EXPECT_EQ(a->host, c.parsed->first) << c.text;
    EXPECT_EQ(a->port, c.parsed->second) << c.text;
  }
  EXPECT_EQ(NetSourceName(*ParseTcpAddress("[::1]:10110")), "TCP [::1]:10110");
  EXPECT_EQ(NetSourceName(*ParseUdpAddress("10110")), "UDP 0.0.0.0:10110");
}

TEST(NetSourceTcp, BytesArriveExactlyAsSentInOrder) {
  test::TcpPeer peer;
  Told told;
  NetSource source(Tcp(peer.port()), told.Sink());
  test::SourceDrain drain(source);
  source.Open(told.Failures());
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(WaitOpen(source));
  const std::string bytes = AllBytes(300000);
  // In pieces of odd sizes, as a server's writes come: one byte, a sentence, a burst.
  std::size_t sent = 0;
  for (const std::size_t piece : {1u, 82u, 4096u, 7u, 65536u}) {
    ASSERT_TRUE(peer.Send(std::string_view(bytes).substr(sent, piece)));
    sent += piece;
  }
  ASSERT_TRUE(peer.Send(std::string_view(bytes).substr(sent)));
  EXPECT_EQ(drain.WaitFor(bytes.size()), bytes);
  EXPECT_TRUE(told.Lines().empty());
  EXPECT_TRUE(told.Reasons().empty());
}

// The server goes away, by a close or a reset: what came stays, the loss is told once, the
// reads wait without spinning, and the device command's next Open connects again.
TEST(NetSourceTcp, AServerThatGoesAwayIsToldOnceAndTheNextOpenReconnects) {
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "closed");
    test::TcpPeer peer;
    Told told;
    NetSource source(Tcp(peer.port()), told.Sink());
    test::SourceDrain drain(source);
    source.Open(told.Failures());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(WaitOpen(source));
    const std::string before = "$GPGGA,1*00\r\n";
    ASSERT_TRUE(peer.Send(before));
    ASSERT_EQ(drain.WaitFor(before.size()), before);
    reset ? peer.Reset() : peer.Close();
    const std::string gone = NetFailureText(source.Address(), {NetFailure::Reason::kGone, 0, {}});
    EXPECT_EQ(told.WaitForLines(1), std::vector<std::string>{gone});
    EXPECT_FALSE(source.IsOpen());
    const uint64_t returns = drain.Returns();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LE(drain.Returns() - returns, 1u);
    EXPECT_EQ(told.Lines().size(), 1u);
    EXPECT_TRUE(told.Reasons().empty());  // not a failure to open

    source.Open(told.Failures());
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(WaitOpen(source));
    const std::string after = "$GPRMC,2*00\r\n";
    ASSERT_TRUE(peer.Send(after));
    EXPECT_EQ(drain.WaitFor(before.size() + after.size()), before + after);
  }
}

TEST(NetSourceTcp, ARefusalAndAConnectNeverAnsweredAreToldOnceWithTheirRemedy) {
  test::FullBacklogListener silent;
  ASSERT_TRUE(silent.Filled());
  struct Case {
    uint16_t port;
    NetFailure::Reason reason;
    std::string line;
  };
  const uint16_t free = test::FreeLoopbackPort();
  const Case cases[] = {
      {free, NetFailure::Reason::kRefused,
       "TCP 127.0.0.1:" + std::to_string(free) +
           ": connection refused (nothing listens there); start the server or check the "
           "address given with --tcp"},
      {silent.port(), NetFailure::Reason::kNoAnswer,
       "TCP 127.0.0.1:" + std::to_string(silent.port()) +
           ": no answer within 2 s; check the address given with --tcp and that the server "
           "runs there"},
  };
  for (const Case& c : cases) {
    Told told;
    NetSource source(Tcp(c.port), told.Sink());
    test::SourceDrain drain(source);
    source.Open(told.Failures());  // returns at once: the connect has its own thread
    EXPECT_FALSE(WaitOpen(source));
    EXPECT_EQ(told.Lines(), std::vector<std::string>{c.line});
    EXPECT_EQ(told.Reasons(), std::vector<NetFailure::Reason>{c.reason});
  }
}

// A connect under way that a Close or a later Open cancelled tells nothing, ever.
TEST(NetSourceTcp, ACancelledConnectTellsNothing) {
  test::FullBacklogListener silent;
  ASSERT_TRUE(silent.Filled());
  Told told;
  {
    NetSource source(Tcp(silent.port()), told.Sink());
    source.Open(told.Failures());
    source.Open(told.Failures());
    EXPECT_TRUE(source.Connecting());
    source.Close();
    EXPECT_FALSE(source.Connecting());
    source.Open(told.Failures());  // ended with the source
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(kNetConnectMs + 300));
  EXPECT_TRUE(told.Lines().empty()) << ::testing::PrintToString(told.Lines());
  EXPECT_TRUE(told.Reasons().empty());
}

// A server that writes as fast as the connection takes: every byte in order, and the source
// still ends at once.
TEST(NetSourceTcp, AFloodArrivesInOrder) {
  test::TcpPeer peer;
  Told told;
  NetSource source(Tcp(peer.port()), told.Sink());
  std::optional<test::SourceDrain<NetSource>> drain(source);
  source.Open();
  ASSERT_TRUE(peer.Accept());
  ASSERT_TRUE(WaitOpen(source));
  peer.Flood();
  const std::string bytes = drain->WaitFor(4'000'000);
  ASSERT_GE(bytes.size(), 4'000'000u);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_EQ(static_cast<uint8_t>(bytes[i]), i % 251) << "at " << i;
  }
  const test::Watchdog watchdog("the end of a flooded source", std::chrono::seconds(10));
  drain.reset();
  source.Close();
}

// Every state the source can be in ends with the source, at once: connecting, connected and
// silent, flooded, the server gone, listening for datagrams.
TEST(NetSourceEnd, EveryStateEndsAtOnce) {
  enum class State { kConnecting, kSilent, kFlooded, kGone, kUdp };
  for (const State state :
       {State::kConnecting, State::kSilent, State::kFlooded, State::kGone, State::kUdp}) {
    SCOPED_TRACE(static_cast<int>(state));
    test::FullBacklogListener silent;
    test::TcpPeer peer;
    Told told;
    const NetAddress address = state == State::kConnecting ? Tcp(silent.port())
                               : state == State::kUdp      ? Udp(test::FreeLoopbackPort())
                                                           : Tcp(peer.port());
    auto source = std::make_unique<NetSource>(address, told.Sink());
    auto drain = std::make_unique<test::SourceDrain<NetSource>>(*source);
    source->Open();
    if (state == State::kSilent || state == State::kFlooded || state == State::kGone) {
      ASSERT_TRUE(peer.Accept());
      ASSERT_TRUE(WaitOpen(*source));
    }
    if (state == State::kFlooded) peer.Flood();
    if (state == State::kGone) {
      peer.Close();
      told.WaitForLines(1);
    }
    // The drain's cancel, then the source's end; a hang aborts the test program.
    const test::Watchdog watchdog("the end of the source", std::chrono::seconds(10));
    drain.reset();
    source.reset();
  }
}

using test::UdpSender;

TEST(NetSourceUdp, DatagramsArriveWholeAndInOrder) {
  const uint16_t port = test::FreeLoopbackPort();
  Told told;
  NetSource source(Udp(port), told.Sink());
  test::SourceDrain drain(source);
  source.Open(told.Failures());
  ASSERT_TRUE(source.IsOpen());  // bound within Open
  UdpSender sender(port);
  std::string expected;
  // A sentence, a byte, an empty datagram, one larger than a read, the largest there is.
  const std::vector<std::string> datagrams = {
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n", "x", "",
      AllBytes(9000), AllBytes(65507)};
  for (const std::string& d : datagrams) {
    ASSERT_TRUE(sender.Send(d));
    expected += d;
    ASSERT_EQ(drain.WaitFor(expected.size()), expected);
  }
  EXPECT_TRUE(told.Lines().empty());
}

TEST(NetSourceUdp, APortInUseIsToldAtOnce) {
  uint16_t port = 0;
  const int other = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::getsockname(other, reinterpret_cast<sockaddr*>(&a), &size), 0);
  port = ntohs(a.sin_port);
  Told told;
  NetSource source(Udp(port), told.Sink());
  source.Open(told.Failures());
  EXPECT_FALSE(source.IsOpen());
  EXPECT_EQ(told.Lines(),
            std::vector<std::string>{"UDP 127.0.0.1:" + std::to_string(port) +
                                     ": the port is in use by another program; close it or choose "
                                     "another port with --udp"});
  EXPECT_EQ(told.Reasons(), std::vector<NetFailure::Reason>{NetFailure::Reason::kAddressInUse});
  ::close(other);
}

}  // namespace
}  // namespace gps
