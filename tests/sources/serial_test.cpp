// SPDX-License-Identifier: BSD-2-Clause
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "no_new_descriptors.h"
#include "port_map.h"
#include "pseudo_terminal.h"
#include "read_within.h"
#include "sources/port_failure_text.h"
#include "sources/port_names.h"
#include "sources/serial_port.h"
#include "stderr_capture.h"

namespace gps {
namespace {

namespace fs = std::filesystem;
using test::CancelPortRead;
using test::ClosePort;
using test::OpenPort;
using test::PortGeneration;
using test::PortIsOpen;
using test::PortPath;
using test::ProbePorts;
using test::Pty;
using test::ReadWithin;
using test::ScopedPortMap;
using test::StderrCapture;
using test::TestPort;
using Bytes = std::vector<uint8_t>;

// The largest read: a read that returns before this many bytes came was not waiting for n.
constexpr uint16_t kLongRead = 65535;

// How long a test waits for bytes it sent before it takes the port to have no more; only a
// failing test waits it out.
constexpr std::chrono::seconds kQuietEnd{10};

Bytes ToBytes(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// Reads through port's own read until want bytes have come from pty's terminal, or it stays
// silent for kQuietEnd. Checks that every read zero-filled the part of dest it did not fill.
Bytes ReadFrom(SerialPort& port, const Pty& pty, std::size_t want, uint16_t n = 256) {
  Bytes got;
  Bytes buf(n);
  uint64_t generation = 0;
  while (got.size() < want) {
    std::fill(buf.begin(), buf.end(), uint8_t{0xAA});
    const int k = ReadWithin(port, pty.slave(), buf.data(), n, kQuietEnd, generation);
    EXPECT_GE(k, 0);
    EXPECT_LE(k, int{n});
    if (k <= 0) break;
    got.insert(got.end(), buf.begin(), buf.begin() + k);
    EXPECT_TRUE(std::all_of(buf.begin() + k, buf.end(), [](uint8_t b) { return b == 0; }))
        << "bytes past the count are not zero";
  }
  return got;
}

// The same on the port the tests map COM names for.
Bytes ReadUpTo(const Pty& pty, std::size_t want, uint16_t n = 256) {
  return ReadFrom(TestPort(), pty, want, n);
}

// The reader's read on that port, with no gathering: ends only on bytes, a cancel or a change.
int ReadPort(uint8_t* dest, uint16_t n) {
  uint64_t generation = 0;
  return TestPort().ReadGathering(dest, n, 0, generation);
}

// What the terminal at fd was set to: the receiver's raw speed, 8 data bits, no parity, one
// stop bit.
bool HasReceiverSettings(int fd) {
  termios t{};
  return ::tcgetattr(fd, &t) == 0 && ::cfgetispeed(&t) == B9600 && ::cfgetospeed(&t) == B9600 &&
         (t.c_cflag & (CSIZE | PARENB | CSTOPB)) == CS8 && (t.c_lflag & (ICANON | ECHO)) == 0;
}

int OpenFdCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

bool ExclusiveMode(int fd) {
  int on = 0;
  return ::ioctl(fd, TIOCGEXCL, &on) == 0 && on != 0;
}

// Whether another opener (this test standing in for another program) can take the port.
bool OthersCanTake(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = !ExclusiveMode(fd) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

// Waits for cond without asserting anything about time; the bound only turns a hang into
// a failure.
bool Eventually(const std::function<bool()>& cond) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class SerialPortTest : public ::testing::Test {
 protected:
  ScopedPortMap map_;
};

TEST_F(SerialPortTest, DefaultMapReachesNoDevice) {
  for (int i = kFirstProbedCom; i <= kLastProbedCom; ++i) EXPECT_EQ(PortPath(i), "") << i;
  EXPECT_FALSE(OpenPort());
  EXPECT_FALSE(PortIsOpen());
  EXPECT_TRUE(ProbePorts().empty());
}

PortPathMap ComOneAt(const std::string& path) {
  return [path](int n) { return n == kReceiverComNumber ? path : std::string(); };
}

// A port object keeps its map and its descriptor to itself: two of them hold two terminals
// side by side, the default port stays untouched, and an object going away lets its terminal go.
TEST(SerialPortObject, OwnsItsMapAndItsDescriptor) {
  Pty a;
  Pty b;
  SerialPort first(ComOneAt(a.path()));
  {
    SerialPort second(ComOneAt(b.path()));
    EXPECT_EQ(first.Path(kReceiverComNumber), a.path());
    EXPECT_EQ(second.Path(kReceiverComNumber), b.path());
    EXPECT_EQ(PortPath(kReceiverComNumber), "");
    ASSERT_TRUE(first.Open());
    ASSERT_TRUE(second.Open());
    EXPECT_FALSE(PortIsOpen());
    EXPECT_TRUE(HasReceiverSettings(a.slave()));
    EXPECT_TRUE(HasReceiverSettings(b.slave()));
    EXPECT_FALSE(OthersCanTake(a.path()));
    EXPECT_FALSE(OthersCanTake(b.path()));

    ASSERT_TRUE(a.Send("first"));
    ASSERT_TRUE(b.Send("second"));
    EXPECT_EQ(ReadFrom(first, a, 5), ToBytes("first"));
    EXPECT_EQ(ReadFrom(second, b, 6), ToBytes("second"));
    // Each probes through its own map; neither lists the terminal it holds itself.
    EXPECT_TRUE(second.Probe().empty());
  }
  EXPECT_TRUE(OthersCanTake(b.path()));
  EXPECT_TRUE(first.IsOpen());
  first.Close();
  EXPECT_TRUE(OthersCanTake(a.path()));
}

// Reads wait until a change ends them; without a descriptor for that, a read of a silent
// receiver would keep Close waiting for ever, so such a port is not made at all.
TEST(SerialPortObject, IsNotMadeWithoutADescriptorToEndItsReads) {
#ifdef GPS_TYPE_CHECKS_NEED_DESCRIPTORS
  GTEST_SKIP() << "UBSan's type checks need a free descriptor";
#endif
  Pty pty;
  {
    const test::NoNewDescriptors none;
    EXPECT_THROW(SerialPort port(ComOneAt(pty.path())), std::system_error);
  }
  SerialPort port(ComOneAt(pty.path()));
  EXPECT_TRUE(port.Open());
}

TEST(PortNamesTest, SystemNamesAndComNames) {
  // Only the text of the mapping: nothing here opens a device. COMn is serial line n - 1.
  const std::string line = "/dev/ttyS";
  const std::vector<std::pair<int, std::string>> cases = {
      {1, line + "0"}, {2, line + "1"}, {10, line + "9"}, {32, line + "31"}, {0, ""}};
  for (const auto& [n, path] : cases) EXPECT_EQ(SystemPortPath(n), path) << n;
  EXPECT_EQ(ComName(1), "COM1");
  EXPECT_EQ(ComName(32), "COM32");
}

TEST_F(SerialPortTest, OpenPortSetsRawReceiverSettings) {
  Pty pty;
  // Start from a cooked, slow, two-stop-bit, modem-controlled terminal.
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &before), 0);
  before.c_iflag |= ICRNL | IXON | IXOFF | BRKINT;
  before.c_oflag |= OPOST;
  before.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
  before.c_cflag |= CSTOPB;
  before.c_cflag &= ~static_cast<tcflag_t>(CLOCAL);
  ::cfsetispeed(&before, B300);
  ::cfsetospeed(&before, B300);
  ASSERT_EQ(::tcsetattr(pty.slave(), TCSANOW, &before), 0);

  map_.Set({{1, pty.path()}});
  ASSERT_TRUE(OpenPort());
  EXPECT_TRUE(PortIsOpen());

  termios t{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &t), 0);
  EXPECT_EQ(::cfgetispeed(&t), B9600);
  EXPECT_EQ(::cfgetospeed(&t), B9600);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & PARENB, 0u);
  EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
  EXPECT_NE(t.c_cflag & CREAD, 0u);
  EXPECT_NE(t.c_cflag & CLOCAL, 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF | BRKINT | PARMRK), 0u);
  EXPECT_TRUE(HasReceiverSettings(pty.slave()));

  ClosePort();
  EXPECT_FALSE(PortIsOpen());
  EXPECT_TRUE(OthersCanTake(pty.path()));
}

TEST_F(SerialPortTest, BytesArriveUnchanged) {
  Bytes every(256);
  for (std::size_t i = 0; i < every.size(); ++i) every[i] = static_cast<uint8_t>(i);
  const std::vector<std::pair<std::string, Bytes>> cases = {
      {"sentence",
       ToBytes("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n")},
      {"line ends", {'\r', '\n', '\r', '\r', '\n', '\n', '\n', '\r'}},
      {"zero and 0xFF", {0x00, 0xFF, 0x00, 0x00, 0xFF}},
      // Interrupt, end of file, flow control, erase and kill in a cooked terminal.
      {"control bytes", {0x03, 0x04, 0x11, 0x13, 0x7F, 0x15, 0x1A, 0x1C, 0x08}},
      {"every byte value", every},
  };
  Pty pty;
  map_.Set({{1, pty.path()}});
  ASSERT_TRUE(OpenPort());
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(pty.Send(bytes));
    EXPECT_EQ(ReadUpTo(pty, bytes.size()), bytes);
  }
  // Nothing was sent back to the receiver: no echo, no flow control.
  ASSERT_EQ(::fcntl(pty.master(), F_SETFL, O_NONBLOCK), 0);
  Bytes back(64);
  EXPECT_LT(::read(pty.master(), back.data(), back.size()), 1);
}

TEST_F(SerialPortTest, ReadReturnsWhatIsThereWithoutWaitingForN) {
  Pty pty;
  map_.Set({{1, pty.path()}});
  ASSERT_TRUE(OpenPort());

  ASSERT_TRUE(pty.Send("12345"));
  EXPECT_EQ(ReadUpTo(pty, 5, kLongRead), ToBytes("12345"));

  // Asking for fewer than are queued returns at most that many; the rest stays queued.
  ASSERT_TRUE(pty.Send("abcdefghij"));
  uint8_t b[4] = {};
  uint64_t generation = 0;
  const int k = ReadWithin(TestPort(), pty.slave(), b, 4, kQuietEnd, generation);
  ASSERT_GT(k, 0);
  ASSERT_LE(k, 4);
  Bytes all(b, b + k);
  const Bytes rest = ReadUpTo(pty, 10 - all.size());
  all.insert(all.end(), rest.begin(), rest.end());
  EXPECT_EQ(all, ToBytes("abcdefghij"));
}

// With nothing to read, the read sleeps until it is cancelled: no time limit, and no spinning
// on a line that hung up, whose hang-up is told on stderr once.
TEST_F(SerialPortTest, QuietReadsWaitForTheCancelAndReturnZero) {
  struct Case {
    std::string name;
    std::function<void(Pty&)> setUp;
    bool hungUp;
  };
  const std::vector<Case> cases = {
      {"no port", [](Pty&) {}, false},
      {"silent receiver",
       [this](Pty& p) {
         map_.Set({{1, p.path()}});
         ASSERT_TRUE(OpenPort());
       },
       false},
      {"receiver hung up",
       [this](Pty& p) {
         map_.Set({{1, p.path()}});
         ASSERT_TRUE(OpenPort());
         p.CloseMaster();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pty pty;
    c.setUp(pty);
    StderrCapture err;
    for (const uint16_t n : {uint16_t{1}, uint16_t{16}}) {
      Bytes buf(n, 0xAA);
      std::atomic<bool> done{false};
      int got = -1;
      std::thread reader([&] {
        got = ReadPort(buf.data(), n);
        done = true;
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      EXPECT_FALSE(done) << "a quiet read returned with no cancel";
      CancelPortRead();
      reader.join();
      EXPECT_EQ(got, 0);
      EXPECT_EQ(buf, Bytes(n, 0));
    }
    EXPECT_EQ(err.Take(),
              c.hungUp ? PortHangUpText(kReceiverComNumber, pty.path()) + "\n" : std::string());
    ClosePort();
  }
  uint8_t b = 0xAA;
  EXPECT_EQ(ReadPort(&b, 0), 0);
  EXPECT_EQ(b, 0xAA);  // a zero-length read touches nothing
}

TEST_F(SerialPortTest, CancelEndsALongRead) {
  // Each of these reads would otherwise wait for ever, or for a byte.
  const std::vector<std::pair<std::string, bool>> cases = {{"port open", true}, {"no port", false}};
  for (const auto& [name, withPort] : cases) {
    SCOPED_TRACE(name);
    Pty pty;
    if (withPort) {
      map_.Set({{1, pty.path()}});
      ASSERT_TRUE(OpenPort());
    }
    int got = -1;
    Bytes buf(kLongRead, 0xAA);
    std::thread reader([&] { got = ReadPort(buf.data(), kLongRead); });
    // Most likely the read is under way by now; if not, the kept cancel ends it at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    CancelPortRead();
    // A read the cancel did not end would return this byte instead of 0.
    if (withPort) {
      EXPECT_TRUE(pty.Send("x"));
    }
    reader.join();
    EXPECT_EQ(got, 0);
    EXPECT_EQ(buf, Bytes(kLongRead, 0));

    // The byte stayed queued and the cancel was used up: the next read gets it.
    if (withPort) {
      EXPECT_EQ(ReadUpTo(pty, 1, kLongRead), ToBytes("x"));
    }
    ClosePort();
  }
}

// While bytes keep coming, one read takes every write made since the read before, however the
// receiver split them, also after a read that found a 115200-baud frame's worth or a USB
// receiver's burst of whole sentences; after a read whose bytes came fast (a sender faster than
// any serial line) the next takes what is there at once.
TEST_F(SerialPortTest, ReadsWhileBytesComeGatherEveryWriteSinceTheLast) {
  Pty pty;
  map_.Set({{1, pty.path()}});
  ASSERT_TRUE(OpenPort());
  uint64_t generation = 0;
  Bytes buf(4096);
  const auto read = [&](int gatherMs) {
    const int k = TestPort().ReadGathering(buf.data(), 4096, gatherMs, generation);
    return Bytes(buf.begin(), buf.begin() + std::max(k, 0));
  };

  std::string burst;
  while (burst.size() < 520) burst += "$GPGSV,3,1,11,07,79,048,42,02,51,062,43,26,36,256,42*71\r\n";
  ASSERT_TRUE(pty.Send(burst));
  EXPECT_EQ(read(1000), ToBytes(burst));  // the first bytes after a silence: at once
  // Three writes while the next read gathers, as a receiver at line rate makes them.
  std::thread receiver([&] {
    for (const char* piece : {"123519,", "4807.038,N", "*47\r\n"}) {
      EXPECT_TRUE(pty.Send(piece));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  const Bytes gathered = read(1000);
  receiver.join();
  EXPECT_EQ(gathered, ToBytes("123519,4807.038,N*47\r\n"));

  const std::string many(3000, 'x');  // within the gathering: 3000 bytes a second or more
  ASSERT_TRUE(pty.Send(many));
  EXPECT_EQ(read(1000), ToBytes(many));
  ASSERT_TRUE(pty.Send("y"));
  // Were it to gather, this read would sleep for ever; the cancel turns that into a failure.
  Bytes next;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    next = read(std::numeric_limits<int>::max());
    done = true;
  });
  const bool soon = Eventually([&] { return done.load(); });
  if (!soon) CancelPortRead();
  reader.join();
  EXPECT_TRUE(soon);
  EXPECT_EQ(next, ToBytes("y"));
}

TEST_F(SerialPortTest, CancelBeforeReadEndsTheNextAndLosesNothing) {
  Pty pty;
  map_.Set({{1, pty.path()}});
  ASSERT_TRUE(OpenPort());
  ASSERT_TRUE(pty.Send("ABC"));
  CancelPortRead();
  Bytes buf(kLongRead);
  EXPECT_EQ(ReadPort(buf.data(), kLongRead), 0);
  EXPECT_EQ(ReadUpTo(pty, 3, kLongRead), ToBytes("ABC"));
}

TEST_F(SerialPortTest, ReadsReportTheGenerationOfThePortTheyReadFrom) {
  Pty a;
  Pty b;
  const auto readWith = [](const Pty& pty, uint64_t& generation) {
    Bytes buf(16);
    const int k = ReadWithin(TestPort(), pty.slave(), buf.data(), 16, kQuietEnd, generation);
    return Bytes(buf.begin(), buf.begin() + std::max(k, 0));
  };
  const uint64_t before = PortGeneration();
  map_.Set({{1, a.path()}});
  ASSERT_TRUE(OpenPort());
  const uint64_t first = PortGeneration();
  EXPECT_GT(first, before);
  ASSERT_TRUE(a.Send("A"));
  uint64_t generation = 0;
  EXPECT_EQ(readWith(a, generation), ToBytes("A"));
  EXPECT_EQ(generation, first);

  // COM1 opened anew, here on another terminal: its bytes carry a newer generation.
  map_.Set({{1, b.path()}});
  ASSERT_TRUE(OpenPort());
  const uint64_t second = PortGeneration();
  EXPECT_GT(second, first);
  ASSERT_TRUE(b.Send("B"));
  EXPECT_EQ(readWith(b, generation), ToBytes("B"));
  EXPECT_EQ(generation, second);

  ClosePort();
  EXPECT_GT(PortGeneration(), second);
}

TEST_F(SerialPortTest, ReopenAndCloseWhileAReaderWaits) {
  Pty a;
  Pty b;
  map_.Set({{1, a.path()}});
  ASSERT_TRUE(OpenPort());

  // No ASSERT while the reader runs: an early return would leave it unjoined.
  std::mutex m;
  std::string received;
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    Bytes buf(kLongRead);
    while (!stop.load()) {
      const int k = ReadPort(buf.data(), kLongRead);
      std::lock_guard lock(m);
      received.append(buf.begin(), buf.begin() + std::max(k, 0));
    }
  });
  auto receivedNow = [&] {
    std::lock_guard lock(m);
    return received;
  };

  EXPECT_TRUE(a.Send("a1"));
  EXPECT_TRUE(Eventually([&] { return receivedNow() == "a1"; }));

  // A repeated device command while the reader sits in a long read.
  map_.Set({{1, b.path()}});
  EXPECT_TRUE(OpenPort());
  EXPECT_TRUE(OthersCanTake(a.path())) << "the earlier port is still held";
  EXPECT_FALSE(OthersCanTake(b.path()));
  EXPECT_TRUE(b.Send("b1"));
  EXPECT_TRUE(Eventually([&] { return receivedNow() == "a1b1"; }));

  ClosePort();
  EXPECT_FALSE(PortIsOpen());
  EXPECT_TRUE(OthersCanTake(b.path()));

  stop = true;
  CancelPortRead();
  reader.join();
  EXPECT_EQ(receivedNow(), "a1b1");
}

TEST_F(SerialPortTest, HeldPortAdmitsNoSecondOpener) {
  Pty pty;
  map_.Set({{1, pty.path()}});
  ASSERT_TRUE(OpenPort());

  EXPECT_TRUE(ExclusiveMode(pty.slave()));
  const int second = ::open(pty.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // Root may open past exclusive mode; the lock still refuses it.
  if (second >= 0) {
    EXPECT_NE(::flock(second, LOCK_EX | LOCK_NB), 0);
    ::close(second);
  }
  EXPECT_TRUE(ProbePorts().empty());

  ClosePort();
  EXPECT_FALSE(ExclusiveMode(pty.slave())) << "exclusive mode outlived the port";
  EXPECT_EQ(ProbePorts(), std::vector<std::string>{"COM1"});
}

TEST_F(SerialPortTest, OpenPortRefusesAPortHeldElsewhere) {
  struct Case {
    std::string name;
    bool lock;
    bool exclusive;
  };
  const std::vector<Case> cases = {
      {"locked", true, false}, {"exclusive mode", false, true}, {"both", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pty pty;
    map_.Set({{1, pty.path()}});
    const int other = ::open(pty.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    if (c.lock) {
      ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    }
    if (c.exclusive) {
      ASSERT_EQ(::ioctl(other, TIOCEXCL), 0);
    }

    EXPECT_FALSE(OpenPort());
    EXPECT_FALSE(PortIsOpen());
    EXPECT_TRUE(ProbePorts().empty());
    // The other holder's exclusive mode is left as it was.
    EXPECT_EQ(ExclusiveMode(other), c.exclusive);

    ::ioctl(other, TIOCNXCL);
    ::close(other);
    EXPECT_TRUE(OpenPort()) << "free again once the other holder let go";
    ClosePort();
  }
}

TEST_F(SerialPortTest, ProbeListsExactlyTheOpenablePorts) {
  Pty com1;  // held by this program
  Pty com3;
  Pty com10;
  Pty com12;  // held by another program
  Pty com32;
  const fs::path dir =
      fs::temp_directory_path() / ("gps-serial-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path plain = dir / "plain";
  std::ofstream(plain) << "not a terminal";

  map_.Set({{1, com1.path()},
            {2, (dir / "missing").string()},
            {3, com3.path()},
            {5, plain.string()},
            {6, "/dev/null"},
            {7, dir.string()},
            {10, com10.path()},
            {12, com12.path()},
            {32, com32.path()},
            {33, com3.path()}});  // beyond COM32: never probed
  ASSERT_TRUE(OpenPort());
  const int other = ::open(com12.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

  // Distinctive settings on a probed port, to see that the probe leaves them alone.
  termios before{};
  ASSERT_EQ(::tcgetattr(com3.slave(), &before), 0);
  ::cfsetispeed(&before, B1200);
  ::cfsetospeed(&before, B1200);
  before.c_cflag |= CSTOPB;
  ASSERT_EQ(::tcsetattr(com3.slave(), TCSANOW, &before), 0);
  ASSERT_EQ(::tcgetattr(com3.slave(), &before), 0);

  const int fds = OpenFdCount();
  const std::vector<std::string> expected = {"COM3", "COM10", "COM32"};
  EXPECT_EQ(ProbePorts(), expected);
  EXPECT_EQ(OpenFdCount(), fds) << "a probe handle was left open";

  termios after{};
  ASSERT_EQ(::tcgetattr(com3.slave(), &after), 0);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(::cfgetospeed(&after), B1200);
  EXPECT_FALSE(ExclusiveMode(com3.slave()));
  EXPECT_TRUE(OthersCanTake(com3.path()));
  EXPECT_TRUE(PortIsOpen()) << "the probe disturbed the held port";

  ::close(other);
  ClosePort();
  EXPECT_EQ(ProbePorts(), (std::vector<std::string>{"COM1", "COM3", "COM10", "COM12", "COM32"}));
  fs::remove_all(dir);
}

TEST_F(SerialPortTest, RepeatedOpenPortKeepsOneWorkingHandle) {
  Pty pty;
  map_.Set({{1, pty.path()}});
  EXPECT_FALSE(PortIsOpen());  // the layer's own lasting descriptors exist from here on
  const int fds = OpenFdCount();

  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(OpenPort());
    EXPECT_EQ(OpenFdCount(), fds + 1);
    ASSERT_TRUE(pty.Send("ok\r\n"));
    EXPECT_EQ(ReadUpTo(pty, 4), ToBytes("ok\r\n"));
  }

  // COM1 gone: the repeated command drops the old handle and holds none.
  map_.Set({});
  EXPECT_FALSE(OpenPort());
  EXPECT_FALSE(PortIsOpen());
  EXPECT_EQ(OpenFdCount(), fds);
  EXPECT_TRUE(OthersCanTake(pty.path()));
}

}  // namespace
}  // namespace gps
