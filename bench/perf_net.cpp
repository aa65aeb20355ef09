// SPDX-License-Identifier: BSD-2-Clause
// NMEA over the network against a pseudo-terminal as COM1, side by side in one run, through the
// capture reader and the capture store (the window's share is the same bytes either way and is
// left out). The senders are child processes, so the process CPU measured is the reader's alone.
//   24. 960 bytes/s of NMEA for a while, from a TCP server on the loopback written byte by byte
//       (as ser2net passes a 9600-baud line on): process CPU at most 1.2x that through the pty
//       written the same way; printed beside it, TCP written a sentence a write (as a phone or
//       a multiplexer relays) and UDP a sentence a datagram, the latter with the same target.
//
// Usage: perf_net [seconds]   (default 60)

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child_writer.h"
#include "corpus.h"
#include "gpsd_daemon.h"
#include "perf_verdict.h"
#include "process_cpu.h"
#include "pseudo_terminal.h"
#include "silent_listener.h"
#include "source_capture.h"
#include "sources/net_source.h"
#include "sources/port_names.h"
#include "sources/serial_port.h"

namespace {

using gps::bench::Capture;
using gps::bench::ChildWriter;
using gps::bench::Fixed;

std::vector<uint8_t> Repeated(const std::vector<uint8_t>& recording, std::size_t size) {
  std::vector<uint8_t> bytes;
  while (bytes.size() < size) bytes.insert(bytes.end(), recording.begin(), recording.end());
  bytes.resize(size);
  return bytes;
}

struct LineRateUse {
  double cpuPercent = 0;
  double wakeUps = 0;  // a second, of the reader and the thread it wakes
};

// Process CPU (%) and wake-ups while the reader captures what a child writes to fd at 960 B/s.
LineRateUse AtLineRate(gps::ByteSource& source, int fd, const std::vector<uint8_t>& bytes,
                       int seconds, std::size_t lineChunk = 0) {
  Capture capture(source);
  capture.Start();
  const double before = gps::bench::CpuSeconds();
  const long switches = gps::bench::VoluntarySwitches();
  {
    ChildWriter writer(fd, bytes, 960, lineChunk);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
  }
  const double used = gps::bench::CpuSeconds() - before;
  const long woken = gps::bench::VoluntarySwitches() - switches;
  capture.Stop();
  return {100.0 * used / seconds, static_cast<double>(woken) / seconds};
}

// The server's end of the TCP source's connection; -1 when none came.
int AcceptWithin(int listener, int ms) {
  pollfd p{listener, POLLIN, 0};
  if (::poll(&p, 1, ms) != 1) return -1;
  return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

// A UDP socket connected to port on the loopback, for a child to write datagrams to.
int UdpTo(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const auto telit = gps::test::ReadBytes(gps::test::CorpusDir() / "telit-he910.gps");
  const auto bytes = Repeated(telit, static_cast<std::size_t>(960 * (seconds + 5)));

  gps::test::Pty pty;
  gps::SerialPort port([&pty](int n) { return n == gps::kReceiverComNumber ? pty.path() : ""; });
  if (!port.Open()) return 1;

  uint16_t tcpPort = 0;
  const int listener = gps::test::ListenLoopback(1, tcpPort);
  gps::NetSource tcp({gps::NetAddress::Kind::kTcp, "127.0.0.1", tcpPort});
  tcp.Open();
  const int server = AcceptWithin(listener, 10000);
  for (int i = 0; i < 10000 && tcp.Connecting(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (server < 0 || !tcp.IsOpen()) return 1;

  const uint16_t udpPort = gps::test::FreeLoopbackPort();
  gps::NetSource udp({gps::NetAddress::Kind::kUdp, "127.0.0.1", udpPort});
  udp.Open();
  const int sender = UdpTo(udpPort);
  if (!udp.IsOpen() || sender < 0) return 1;

  const LineRateUse pty960 = AtLineRate(port, pty.master(), bytes, seconds);
  const LineRateUse tcp960 = AtLineRate(tcp, server, bytes, seconds);
  // A sentence a write, as a server that relays whole sentences (a phone, a multiplexer) does.
  const LineRateUse tcpLines = AtLineRate(tcp, server, bytes, seconds, 1);
  // A sentence a datagram, as NMEA senders on UDP send.
  const LineRateUse udp960 = AtLineRate(udp, sender, bytes, seconds, 1);
  const std::string during = " at 960 B/s for " + std::to_string(seconds) + " s";
  const std::pair<const char*, const LineRateUse*> runs[] = {
      {"pty", &pty960},
      {"TCP byte by byte", &tcp960},
      {"TCP a sentence a write", &tcpLines},
      {"UDP a sentence a datagram", &udp960}};
  for (const auto& [name, use] : runs) {
    gps::bench::Figure("24. CPU" + during + ", " + name + " (%)", Fixed(use->cpuPercent, 2));
    // The same number for every source: one read a gathering, and one wake of the UI's side.
    gps::bench::Figure(std::string("24. wake-ups a second, ") + name, Fixed(use->wakeUps, 1));
  }
  const double onPty = pty960.cpuPercent;
  const double onTcp = tcp960.cpuPercent;
  const double onUdp = udp960.cpuPercent;
  const double tcpRatio = onPty > 0 ? onTcp / onPty : 0;
  const double udpRatio = onPty > 0 ? onUdp / onPty : 0;
  bool ok = gps::bench::Verdict("24. CPU at 960 B/s, TCP / pty", Fixed(tcpRatio, 2) + "x",
                                "<= 1.2x", tcpRatio <= 1.2);
  ok &= gps::bench::Verdict("24. CPU at 960 B/s, UDP / pty", Fixed(udpRatio, 2) + "x", "<= 1.2x",
                            udpRatio <= 1.2);
  ::close(sender);
  ::close(server);
  ::close(listener);
  return ok ? 0 : 3;
}
