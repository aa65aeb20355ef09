// SPDX-License-Identifier: BSD-2-Clause
#include "sources/net_source.h"

#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sources/connect_attempt.h"
#include "sources/port_read.h"
#include "sources/read_guard.h"

namespace gps {

using Clock = std::chrono::steady_clock;

using NetAttempt = ConnectAttempt<NetSource::Failed>;

struct NetState {
  NetState(NetAddress a, NetSource::Tell t) : address(std::move(a)), tell(std::move(t)) {}

  const NetAddress address;
  const NetSource::Tell tell;
  ReadGuard guard;

  // The connect under way, if any (as GpsdState's).
  std::shared_ptr<NetAttempt> pending;
  // Changed only under a ReadGuard::Change; read by the reader between changes.
  int fd = -1;
  // The reader's side, touched by reads, and by changes while none is under way.
  std::atomic<bool> gone{false};  // the TCP server closed the connection; set by the reader
  std::vector<uint8_t> datagram;  // UDP: the last datagram received, from datagramPos on
  std::size_t datagramPos = 0;
  std::size_t datagramEnd = 0;
  enum class LastRead { kNone, kFew, kMany };
  LastRead lastRead = LastRead::kNone;
  Clock::time_point lastReadAt{};
};

namespace {

NetFailure Failure(NetFailure::Reason reason, int error = 0, std::string detail = {}) {
  NetFailure f;
  f.reason = reason;
  f.error = error;
  f.detail = std::move(detail);
  return f;
}

struct Opened {
  int fd = -1;
  NetFailure failure;
};

// Waits until fd is writable (true), or the deadline passes or the cancel comes.
bool WaitWritable(int fd, Clock::time_point deadline, int cancelFd) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p[2] = {{cancelFd, POLLIN, 0}, {fd, POLLOUT, 0}};
    const int ready = ::poll(p, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready != 0) return ready > 0 && p[0].revents == 0;
  }
}

addrinfo* Resolve(const NetAddress& address, int socktype, int flags, NetFailure& failure) {
  addrinfo hints{};
  hints.ai_socktype = socktype;
  hints.ai_flags = AI_NUMERICSERV | flags;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(address.port);
  const int resolved = ::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found);
  if (resolved != 0) {
    failure = Failure(NetFailure::Reason::kUnknownHost, 0, gai_strerror(resolved));
    return nullptr;
  }
  return found;
}

// A TCP connection within limitMs, tried on each of the host's addresses in turn.
Opened Dial(const NetAddress& address, int limitMs, int cancelFd) {
  using R = NetFailure::Reason;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  Opened result{-1, Failure(R::kRefused)};
  addrinfo* found = Resolve(address, SOCK_STREAM, 0, result.failure);
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      result.failure = Failure(R::kOther, errno);
      continue;
    }
    int error = 0;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      error = errno;
      if (error == EINPROGRESS) {
        if (!WaitWritable(fd, deadline, cancelFd)) {
          ::close(fd);
          result.failure = Failure(R::kNoAnswer);
          break;  // the time is up (or the connect cancelled) for every other address too
        }
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
      }
    }
    if (error == 0) {
      result = {fd, {}};
      break;
    }
    ::close(fd);
    result.failure = error == ECONNREFUSED ? Failure(R::kRefused)
                     : error == ETIMEDOUT  ? Failure(R::kNoAnswer)
                                           : Failure(R::kOther, error);
  }
  if (found != nullptr) ::freeaddrinfo(found);
  return result;
}

// A UDP socket bound to the address, without blocking.
Opened Listen(const NetAddress& address) {
  using R = NetFailure::Reason;
  Opened result{-1, Failure(R::kOther)};
  addrinfo* found = Resolve(address, SOCK_DGRAM, AI_PASSIVE, result.failure);
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      result.failure = Failure(R::kOther, errno);
      continue;
    }
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0) {
      result = {fd, {}};
      break;
    }
    const int error = errno;
    ::close(fd);
    result.failure = error == EADDRINUSE      ? Failure(R::kAddressInUse)
                     : error == EADDRNOTAVAIL ? Failure(R::kNoAddress)
                                              : Failure(R::kOther, error);
  }
  if (found != nullptr) ::freeaddrinfo(found);
  return result;
}

// With the source held by a ReadGuard::Change.
void CloseHeld(NetState& s) {
  if (s.pending) {
    s.pending->Cancel();
    s.pending.reset();
  }
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
  s.gone = false;
  s.datagramPos = s.datagramEnd = 0;
  s.lastRead = NetState::LastRead::kNone;
}

// Sleeps for ms unless wake becomes readable first (false).
bool SleepUnlessWoken(int wake, int ms) {
  pollfd p{wake, POLLIN, 0};
  while (::poll(&p, 1, ms) < 0 && errno == EINTR) {
  }
  return p.revents == 0;
}

void Connect(const std::shared_ptr<NetState>& state, const std::shared_ptr<NetAttempt>& attempt) {
  ::pthread_setname_np(::pthread_self(), "net connect");
  NetState& s = *state;
  const Opened opened = Dial(s.address, kNetConnectMs, attempt->CancelFd());
  FinishConnect(
      s, attempt, opened.fd,
      [&] {
        s.tell(NetFailureText(s.address, opened.failure));
        attempt->TellFailed(opened.failure);
      },
      [&] { s.fd = opened.fd; });
}

// Copies what is left of the last datagram, up to room bytes, to dest.
std::size_t TakeDatagram(NetState& s, uint8_t* dest, std::size_t room) {
  const std::size_t take = std::min(room, s.datagramEnd - s.datagramPos);
  std::memcpy(dest, s.datagram.data() + s.datagramPos, take);
  s.datagramPos += take;
  return take;
}

// UDP: the datagrams already queued, whole, while they fit in n; the rest of the one that does
// not fit waits for the next read.
int ReceiveQueued(NetState& s, int fd, uint8_t* dest, uint16_t n) {
  std::size_t got = TakeDatagram(s, dest, n);
  while (got < n && s.datagramPos == s.datagramEnd) {
    const ssize_t size = ::recv(fd, s.datagram.data(), s.datagram.size(), MSG_DONTWAIT);
    if (size < 0) {
      if (errno == EINTR) continue;
      break;  // nothing more queued (or an error the next poll reports again)
    }
    s.datagramPos = 0;
    s.datagramEnd = static_cast<std::size_t>(size);
    got += TakeDatagram(s, dest + got, n - got);
  }
  return static_cast<int>(got);
}

int ReadDatagrams(NetState& s, int wake, int fd, uint8_t* dest, uint16_t n, int settleMs) {
  if (s.datagramPos < s.datagramEnd) return ReceiveQueued(s, fd, dest, n);
  if (settleMs > 0 && !SleepUnlessWoken(wake, settleMs)) return 0;
  for (;;) {
    const int got = ReceiveQueued(s, fd, dest, n);
    if (got > 0) return got;
    pollfd fds[2] = {{wake, POLLIN, 0}, {fd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      WaitForWake(wake);
      return 0;
    }
    if (fds[0].revents != 0) return 0;
  }
}

}  // namespace

void NetSource::TellOnStderr(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}

NetSource::NetSource(NetAddress address, Tell tell)
    : s_(std::make_shared<NetState>(std::move(address), std::move(tell))) {}

NetSource::~NetSource() {
  Close();
}

const NetAddress& NetSource::Address() const {
  return s_->address;
}

void NetSource::Open(Failed failed) {
  NetState& s = *s_;
  ReadGuard::Change change(s.guard);
  CloseHeld(s);
  if (s.address.kind == NetAddress::Kind::kUdp) {
    const Opened opened = Listen(s.address);
    if (opened.fd < 0) {
      s.tell(NetFailureText(s.address, opened.failure));
      if (failed) failed(opened.failure);
      return;
    }
    // The largest datagram IPv4 or IPv6 carries without jumbograms.
    s.datagram.resize(65536);
    s.fd = opened.fd;
    return;
  }
  auto attempt = std::make_shared<NetAttempt>(std::move(failed));
  if (const int error = StartConnect(s_, attempt, &Connect)) {
    const NetFailure failure = Failure(NetFailure::Reason::kOther, error);
    s.tell(NetFailureText(s.address, failure));
    attempt->TellFailed(failure);
  }
}

void NetSource::Close() {
  ReadGuard::Change change(s_->guard);
  CloseHeld(*s_);
}

bool NetSource::IsOpen() const {
  std::lock_guard lock(s_->guard.StateMutex());
  return s_->fd >= 0 && !s_->gone;
}

bool NetSource::Connecting() const {
  std::lock_guard lock(s_->guard.StateMutex());
  return s_->pending != nullptr;
}

int NetSource::ReadGathering(uint8_t* dest, uint16_t n, int gatherMs, uint64_t& generation) {
  NetState& s = *s_;
  if (n == 0 || dest == nullptr) {
    generation = s.guard.Generation();
    return 0;
  }
  return s.guard.Read(
      generation, [&s] { return s.fd; },
      [&](int wake, int fd) {
        if (fd < 0 || s.gone) {
          WaitForWake(wake);
          return 0;
        }
        // Gathered as the serial port's reads are (see SerialPort::ReadGathering): at once
        // after a fast read, else gatherMs after the read before while bytes keep coming.
        int settleMs = 0;
        if (s.lastRead == NetState::LastRead::kFew && gatherMs > 0) {
          const auto since =
              std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - s.lastReadAt);
          settleMs = static_cast<int>(std::max<int64_t>(0, gatherMs - since.count()));
        }
        int got = 0;
        if (s.address.kind == NetAddress::Kind::kUdp) {
          got = ReadDatagrams(s, wake, fd, dest, n, settleMs);
        } else {
          if (s.lastRead != NetState::LastRead::kNone)
            got = GatherMore(wake, fd, dest, n, settleMs);
          if (got <= 0) got = WaitAndRead(wake, fd, dest, n);
          if (got == kHungUp) {
            s.gone = true;
            s.tell(NetFailureText(s.address, Failure(NetFailure::Reason::kGone)));
            // The capture keeps what arrived; the reader sleeps until the source changes.
            WaitForWake(wake);
            got = 0;
          }
        }
        constexpr int64_t kMany = 2048;
        const auto now = Clock::now();
        const int64_t sinceUs =
            std::chrono::duration_cast<std::chrono::microseconds>(now - s.lastReadAt).count();
        const bool fast = got >= kMany ||
                          (s.lastRead != NetState::LastRead::kNone &&
                           int64_t{got} * gatherMs * 1000 >= kMany * std::max<int64_t>(sinceUs, 1));
        s.lastRead = got <= 0 ? NetState::LastRead::kNone
                     : fast   ? NetState::LastRead::kMany
                              : NetState::LastRead::kFew;
        s.lastReadAt = now;
        return got;
      });
}

void NetSource::CancelRead() {
  s_->guard.Cancel();
}

uint64_t NetSource::Generation() const {
  return s_->guard.Generation();
}

}  // namespace gps
