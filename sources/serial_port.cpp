// SPDX-License-Identifier: BSD-2-Clause
#include "sources/serial_port.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>

#include "sources/port_claim.h"
#include "sources/port_device.h"
#include "sources/port_failure_text.h"
#include "sources/port_read.h"
#include "sources/port_speed.h"
#include "sources/read_guard.h"

namespace gps {

struct PortState {
  explicit PortState(PortPathMap pathMap) : map(std::move(pathMap)) {}

  // Generation, cancel and the hand-off between reads and changes of the port. Its control
  // mutex guards `map`, `speed` and probeFd; its state mutex every other field but lastRead.
  ReadGuard guard;

  // Where each COM name lives, and the speed Open sets.
  PortPathMap map;
  uint32_t speed = kDefaultReceiverSpeed;

  int portFd = -1;
  std::string portPath;     // the device portFd was opened from
  bool hangUpTold = false;  // the hang-up of this open port went to stderr
  int probeFd = -1;

  // How the reader's last read went and when it ended; touched only by ReadGathering, on the
  // reader's thread.
  enum class LastRead { kNone, kFew, kMany };
  LastRead lastRead = LastRead::kNone;
  std::chrono::steady_clock::time_point lastReadAt{};
};

namespace {

// With the port held by a ReadGuard::Change.
void CloseHeldPort(PortState& l) {
  CloseDevice(l.portFd);
  l.portFd = -1;
  l.portPath.clear();
  l.hangUpTold = false;
}

// With the control mutex held.
std::string MappedPath(const PortState& l, int comNumber) {
  return l.map ? l.map(comNumber) : std::string();
}

}  // namespace

SerialPort::SerialPort(PortPathMap map) : s_(std::make_unique<PortState>(std::move(map))) {}

SerialPort::~SerialPort() {
  Close();
}

void SerialPort::SetPathMap(PortPathMap map) {
  std::lock_guard lock(s_->guard.ControlMutex());
  s_->map = std::move(map);
}

std::string SerialPort::Path(int comNumber) const {
  std::lock_guard lock(s_->guard.ControlMutex());
  return s_->map ? s_->map(comNumber) : std::string();
}

PortPathMap SerialPort::PathMap() const {
  std::lock_guard lock(s_->guard.ControlMutex());
  return s_->map;
}

uint32_t SerialPort::Speed() const {
  std::lock_guard lock(s_->guard.ControlMutex());
  return s_->speed;
}

void SerialPort::SetSpeed(uint32_t baud) {
  std::lock_guard lock(s_->guard.ControlMutex());
  s_->speed = IsReceiverSpeed(baud) ? baud : kDefaultReceiverSpeed;
}

bool SerialPort::Open(PortFailure* why) {
  PortState& l = *s_;
  ReadGuard::Change change(l.guard);
  // A repeated open neither leaks the earlier descriptor nor fails because it still holds
  // the lock on COM1.
  CloseHeldPort(l);

  const std::string path = MappedPath(l, kReceiverComNumber);
  PortClaim claim = ClaimPort(path, PortUse());
  const int fd = claim.fd;
  if (fd < 0) {
    if (why != nullptr) *why = std::move(claim.failure);
    return false;
  }
  auto refused = [fd, why, &path, &l] {
    if (why != nullptr) {
      *why = PortFailure{};
      why->reason = PortFailure::Reason::kSettings;
      why->path = path;
      why->baud = l.speed;
    }
    CloseDevice(fd);
    return false;
  };
  if (!MakeDeviceExclusive(fd)) return refused();
  // A program that opened the port after the claim looked is seen now; one opening it from
  // now on is refused by the exclusive mode. Either way the port is changed only if ours.
  if (PortHolder holder = PortUse().HolderOf(path, claim.device)) {
    if (why != nullptr) {
      *why = PortFailure{};
      why->reason = PortFailure::Reason::kHeld;
      why->path = path;
      why->holder = std::move(holder);
    }
    CloseDevice(fd);
    return false;
  }
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return refused();
  MakeReceiverTermios(t, l.speed);
  if (!ApplyTermios(fd, t)) return refused();
  // Bytes queued before this open (a pseudo-terminal, or a USB bridge another program kept
  // open) belong to no fresh capture.
  ::tcflush(fd, TCIFLUSH);
  l.portFd = fd;
  l.portPath = path;
  return true;
}

bool SerialPort::Reopen(uint32_t baud, PortFailure* why) {
  SetSpeed(baud);
  return Open(why);
}

namespace {

// Writes all of bytes to the non-blocking fd and waits until the terminal has sent them,
// within limit; errno on failure, 0 when done.
int WriteAndDrain(int fd, std::string_view bytes, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  const auto left = [&end] {
    return static_cast<int>(std::max<int64_t>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(end -
                                                                 std::chrono::steady_clock::now())
               .count()));
  };
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return errno;
    if (left() == 0) return ETIMEDOUT;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, std::min(left(), 20)) < 0 && errno != EINTR) return errno;
    if ((p.revents & (POLLERR | POLLHUP)) != 0) return EIO;
  }
  // tcdrain has no time limit: the output queue is watched instead.
  for (;;) {
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0) return errno;
    if (queued <= 0) return 0;
    if (left() == 0) return ETIMEDOUT;
    ::poll(nullptr, 0, std::min(left(), 2));
  }
}

}  // namespace

void SerialPort::Send(std::string wire, Done done) {
  PortState& l = *s_;
  SendResult result;
  {
    // No Open or Close while the bytes go out: the descriptor stays the one written to.
    std::lock_guard control(l.guard.ControlMutex());
    int fd = -1;
    uint32_t speed = 0;
    {
      std::lock_guard lock(l.guard.StateMutex());
      fd = l.portFd;
      speed = l.speed;
      result.device = l.portPath;
    }
    if (fd < 0) {
      result.kind = SendResult::Kind::kNoSource;
    } else {
      // Ten bit times a byte, and a second to spare for the line's flow.
      const auto takes =
          std::chrono::milliseconds(1000 + wire.size() * 10000 / std::max(speed, 1u));
      result.error = WriteAndDrain(fd, wire, takes);
      if (result.error != 0) {
        result.kind = SendResult::Kind::kWriteFailed;
        result.detail = std::strerror(result.error);
      }
    }
  }
  if (done) done(result);
}

namespace {

// On the reader's thread, while its read keeps the port open: says once per opened port, on
// the terminal the program was started from, that the receiver went away.
void TellHangUp(PortState& l) {
  std::string path;
  {
    std::lock_guard lock(l.guard.StateMutex());
    if (l.hangUpTold) return;
    l.hangUpTold = true;
    path = l.portPath;
  }
  std::fprintf(stderr, "%s\n", PortHangUpText(kReceiverComNumber, path).c_str());
}

}  // namespace

int SerialPort::ReadGathering(uint8_t* dest, uint16_t n, int gatherMs, uint64_t& generation) {
  PortState& l = *s_;
  if (n == 0 || dest == nullptr) {
    generation = l.guard.Generation();
    return 0;
  }
  std::memset(dest, 0, n);
  // One read under the port's rules (see ReadGuard), with the descriptor of the port open at
  // its start.
  const auto snapshot = [&l] { return l.portFd; };
  return l.guard.Read(generation, snapshot, [&](int wake, int fd) {
    // While bytes keep coming, each read takes what queued up since the one before: at once
    // after a read whose bytes came fast (a sender faster than any serial line, which would
    // fill the kernel's buffer within a gathering), else gatherMs after the last read ended,
    // whatever the speed or however the bytes come (one by one, or whole sentences from a USB
    // receiver): one wake-up per gathering, and no byte waits longer than that.
    int got = 0;
    if (l.lastRead == PortState::LastRead::kMany) {
      got = GatherMore(wake, fd, dest, n, 0);
    } else if (l.lastRead == PortState::LastRead::kFew && gatherMs > 0) {
      const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - l.lastReadAt);
      got = GatherMore(wake, fd, dest, n,
                       static_cast<int>(std::max<int64_t>(0, gatherMs - since.count())));
    }
    // After a silence (or a pause or a change of the port), the first bytes are handed over
    // as soon as they come.
    if (got <= 0) got = WaitAndRead(wake, fd, dest, n);
    if (got == kHungUp) {
      TellHangUp(l);
      // The capture keeps what arrived; the reader sleeps until the port changes.
      got = WaitAndRead(wake, -1, dest, n);
    }
    // Fast: the read found half the kernel's 4096-byte input buffer or more, or, after a read
    // before it while bytes kept coming, at its pace since that read a gathering would bring
    // as many (at 115200 baud a gathering brings about 520). The first bytes after a silence
    // come at no pace: a USB receiver's burst of sentences is gathered after like any other.
    constexpr int64_t kMany = 2048;
    const auto now = std::chrono::steady_clock::now();
    const int64_t sinceUs =
        std::chrono::duration_cast<std::chrono::microseconds>(now - l.lastReadAt).count();
    const bool fast =
        got >= kMany || (l.lastRead != PortState::LastRead::kNone &&
                         int64_t{got} * gatherMs * 1000 >= kMany * std::max<int64_t>(sinceUs, 1));
    l.lastRead = got <= 0 ? PortState::LastRead::kNone
                 : fast   ? PortState::LastRead::kMany
                          : PortState::LastRead::kFew;
    l.lastReadAt = now;
    return got;
  });
}

void SerialPort::CancelRead() {
  s_->guard.Cancel();
}

void SerialPort::Close() {
  PortState& l = *s_;
  ReadGuard::Change change(l.guard);
  CloseHeldPort(l);
}

uint64_t SerialPort::Generation() const {
  return s_->guard.Generation();
}

bool SerialPort::IsOpen() const {
  PortState& l = *s_;
  std::lock_guard lock(l.guard.StateMutex());
  return l.portFd >= 0;
}

std::vector<std::string> SerialPort::Probe() {
  PortState& l = *s_;
  std::lock_guard lock(l.guard.ControlMutex());
  std::vector<std::string> names;
  const PortUse use;  // one look at the system for all the names
  for (int i = kFirstProbedCom; i <= kLastProbedCom; ++i) {
    l.probeFd = ClaimPort(MappedPath(l, i), use).fd;
    if (l.probeFd < 0) continue;
    names.push_back(ComName(i));
    ::close(l.probeFd);
    l.probeFd = -1;
  }
  return names;
}

}  // namespace gps
