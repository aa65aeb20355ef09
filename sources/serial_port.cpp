#include "serial_port.h"

#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "port_claim.h"
#include "port_device.h"
#include "port_read.h"

namespace gps {

struct PortState {
  explicit PortState(PortPathMap pathMap)
      : map(std::move(pathMap)), wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~PortState() {
    if (wake >= 0) ::close(wake);
  }
  PortState(const PortState&) = delete;
  PortState& operator=(const PortState&) = delete;

  // Where each COM name lives, and the speed Open sets; guarded by `control`, which every
  // open and probe holds.
  PortPathMap map;
  uint32_t speed = kDefaultReceiverSpeed;

  // One change of the port (open, close) or probe at a time; taken before `m`.
  std::mutex control;
  // Guards every field below except ProbeHandle.
  std::mutex m;
  std::condition_variable cv;

  int PortHandle = -1;
  CommTimeouts PortTimeouts{};
  PortSettings PortConfig{};
  int ProbeHandle = -1;     // guarded by `control`
  uint64_t generation = 0;  // raised with each change of the port

  bool changeWaiting = false;  // a change waits for reads to end; new reads wait for it
  bool cancelPending = false;  // see SerialPort::CancelRead
  int readsUnderWay = 0;       // reads polling PortHandle without holding `m`

  // Poked, under `m` and with a flag above set, to end a poll under way. Every read drains
  // it under `m` before polling, after checking the flags, so no poke is lost or stale.
  // Should eventfd fail (no descriptors left), reads still end within their timeout.
  const int wake;
  bool poked = false;  // the counter may be non-zero: the next read drains it

  // How the reader's last read went; touched only by ReadGathering, on the reader's thread.
  enum class LastRead { kNone, kFew, kMany };
  LastRead lastRead = LastRead::kNone;
};

namespace {

using PortLayer = PortState;

void Poke(PortLayer& l) {
  l.poked = true;
  const uint64_t one = 1;
  if (::write(l.wake, &one, sizeof one) < 0) {
    // Only fails when the counter is already huge, which still wakes the poll.
  }
}

// One read empties the counter; a read while nothing was poked would only cost a call.
void Drain(PortLayer& l) {
  if (!l.poked) return;
  l.poked = false;
  uint64_t count = 0;
  while (::read(l.wake, &count, sizeof count) < 0 && errno == EINTR) {
  }
}

// Holds the port for a change: ends the read under way, waits until no read uses the
// descriptor, and keeps new reads out until the change is done.
class PortChange {
 public:
  explicit PortChange(PortLayer& l) : l_(l), control_(l.control), lock_(l.m) {
    l_.changeWaiting = true;
    Poke(l_);
    l_.cv.wait(lock_, [this] { return l_.readsUnderWay == 0; });
    // No read is under way and none starts before the change is done: every later read
    // reports the new generation.
    ++l_.generation;
  }
  ~PortChange() {
    l_.changeWaiting = false;
    lock_.unlock();
    l_.cv.notify_all();
  }
  PortChange(const PortChange&) = delete;
  PortChange& operator=(const PortChange&) = delete;

 private:
  PortLayer& l_;
  std::lock_guard<std::mutex> control_;
  std::unique_lock<std::mutex> lock_;
};

// With the port held by a PortChange.
void CloseHeldPort(PortLayer& l) {
  CloseDevice(l.PortHandle);
  l.PortHandle = -1;
  l.PortTimeouts = {};
  l.PortConfig = {};
}

// With `control` held.
std::string MappedPath(const PortLayer& l, int comNumber) {
  return l.map ? l.map(comNumber) : std::string();
}

}  // namespace

SerialPort::SerialPort(PortPathMap map) : s_(std::make_unique<PortState>(std::move(map))) {}

SerialPort::~SerialPort() {
  Close();
}

void SerialPort::SetPathMap(PortPathMap map) {
  std::lock_guard lock(s_->control);
  s_->map = std::move(map);
}

std::string SerialPort::Path(int comNumber) const {
  std::lock_guard lock(s_->control);
  return s_->map ? s_->map(comNumber) : std::string();
}

void SerialPort::SetSpeed(uint32_t baud) {
  std::lock_guard lock(s_->control);
  s_->speed = IsReceiverSpeed(baud) ? baud : kDefaultReceiverSpeed;
}

uint32_t SerialPort::Speed() const {
  std::lock_guard lock(s_->control);
  return s_->speed;
}

bool SerialPort::Open(PortFailure* why) {
  PortLayer& l = *s_;
  PortChange change(l);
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
  l.PortHandle = fd;
  l.PortConfig = kReceiverSettings;
  l.PortConfig.baudRate = l.speed;
  l.PortTimeouts = kReceiverTimeouts;
  return true;
}

namespace {

// One read under the port's rules: waits for a change to end, uses up a pending cancel,
// keeps the descriptor open while `read` uses it, and reports the port's generation.
template <typename ReadFn>
int GuardedRead(PortLayer& l, uint8_t* dest, uint16_t n, uint64_t& generation, ReadFn read) {
  std::unique_lock lock(l.m);
  generation = l.generation;
  if (n == 0 || dest == nullptr) return 0;
  std::memset(dest, 0, n);
  l.cv.wait(lock, [&l] { return !l.changeWaiting; });
  generation = l.generation;
  if (l.cancelPending) {
    l.cancelPending = false;
    return 0;
  }
  Drain(l);
  const int fd = l.PortHandle;
  const CommTimeouts timeouts = fd >= 0 ? l.PortTimeouts : kReceiverTimeouts;
  ++l.readsUnderWay;
  lock.unlock();

  const int got = read(l.wake, fd, timeouts);

  lock.lock();
  --l.readsUnderWay;
  // This read has ended, so a cancel given during it is used up.
  l.cancelPending = false;
  const bool changeWaits = l.changeWaiting;
  lock.unlock();
  if (changeWaits) l.cv.notify_all();
  return got;
}

}  // namespace

int SerialPort::Read(uint8_t* dest, uint16_t n) {
  uint64_t generation = 0;
  return Read(dest, n, generation);
}

int SerialPort::Read(uint8_t* dest, uint16_t n, uint64_t& generation) {
  // With no port, wait as long as a read would, so that a loop around it does not spin.
  return GuardedRead(*s_, dest, n, generation, [&](int wake, int fd, const CommTimeouts& t) {
    return WaitAndRead(wake, fd, dest, n, ReadWaitMs(t, n));
  });
}

int SerialPort::ReadGathering(uint8_t* dest, uint16_t n, int gatherMs, uint64_t& generation) {
  PortLayer& l = *s_;
  return GuardedRead(l, dest, n, generation, [&](int wake, int fd, const CommTimeouts&) {
    // While bytes keep coming, each read takes what queued up since the one before: at once
    // after a read that found many (a fast sender), gatherMs later after one that found a few
    // (a receiver at line rate: one sleep per batch, and no byte waits longer than that).
    int got = 0;
    if (l.lastRead == PortState::LastRead::kMany) {
      got = GatherMore(wake, fd, dest, n, 0);
    } else if (l.lastRead == PortState::LastRead::kFew && gatherMs > 0) {
      got = GatherMore(wake, fd, dest, n, gatherMs);
    }
    // After a silence (or a pause or a change of the port), the first bytes are handed over
    // as soon as they come.
    if (got <= 0) got = WaitAndRead(wake, fd, dest, n, kWaitWithoutLimit);
    constexpr int kMany = 64;
    l.lastRead = got <= 0       ? PortState::LastRead::kNone
                 : got >= kMany ? PortState::LastRead::kMany
                                : PortState::LastRead::kFew;
    return got;
  });
}

void SerialPort::CancelRead() {
  PortLayer& l = *s_;
  std::lock_guard lock(l.m);
  l.cancelPending = true;
  Poke(l);
}

void SerialPort::Close() {
  PortLayer& l = *s_;
  PortChange change(l);
  CloseHeldPort(l);
}

uint64_t SerialPort::Generation() const {
  PortLayer& l = *s_;
  std::lock_guard lock(l.m);
  return l.generation;
}

bool SerialPort::IsOpen() const {
  PortLayer& l = *s_;
  std::lock_guard lock(l.m);
  return l.PortHandle >= 0;
}

std::vector<std::string> SerialPort::Probe() {
  PortLayer& l = *s_;
  std::lock_guard lock(l.control);
  std::vector<std::string> names;
  const PortUse use;  // one look at the system for all the names
  for (int i = kFirstProbedCom; i <= kLastProbedCom; ++i) {
    l.ProbeHandle = ClaimPort(MappedPath(l, i), use).fd;
    if (l.ProbeHandle < 0) continue;
    names.push_back(ComName(i));
    ::close(l.ProbeHandle);
    l.ProbeHandle = -1;
  }
  return names;
}

PortSettings SerialPort::Settings() const {
  PortLayer& l = *s_;
  std::lock_guard lock(l.m);
  return l.PortConfig;
}

CommTimeouts SerialPort::Timeouts() const {
  PortLayer& l = *s_;
  std::lock_guard lock(l.m);
  return l.PortTimeouts;
}

}  // namespace gps
