#include "serial_port.h"

#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

#include "port_device.h"
#include "port_read.h"

namespace gps {
namespace {

// The port layer's state. Created on first use and never destroyed, so a reader thread
// still running while the process ends never meets a destroyed lock.
struct PortLayer {
  PortLayer() : wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

  // One change of the port (open, close) or probe at a time; taken before `m`.
  std::mutex control;
  // Guards every field below except ProbeHandle.
  std::mutex m;
  std::condition_variable cv;

  int PortHandle = -1;
  CommTimeouts PortTimeouts{};
  PortSettings PortConfig{};
  int ProbeHandle = -1;  // guarded by `control`

  bool changeWaiting = false;  // a change waits for reads to end; new reads wait for it
  bool cancelPending = false;  // see CancelPortRead
  int readsUnderWay = 0;       // reads polling PortHandle without holding `m`

  // Poked, under `m` and with a flag above set, to end a poll under way. Every read drains
  // it under `m` before polling, after checking the flags, so no poke is lost or stale.
  // Should eventfd fail (no descriptors left), reads still end within their timeout.
  const int wake;
};

PortLayer& Layer() {
  static PortLayer* const layer = new PortLayer;
  return *layer;
}

void Poke(const PortLayer& l) {
  const uint64_t one = 1;
  if (::write(l.wake, &one, sizeof one) < 0) {
    // Only fails when the counter is already huge, which still wakes the poll.
  }
}

void Drain(const PortLayer& l) {
  uint64_t count = 0;
  while (::read(l.wake, &count, sizeof count) > 0) {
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

}  // namespace

bool OpenPort() {
  PortLayer& l = Layer();
  PortChange change(l);
  // A repeated open neither leaks the earlier descriptor nor fails because it still holds
  // the lock on COM1.
  CloseHeldPort(l);

  const int fd = OpenDeviceLocked(PortPath(kReceiverComNumber));
  if (fd < 0) return false;
  termios t{};
  if (!MakeDeviceExclusive(fd) || ::tcgetattr(fd, &t) != 0) {
    CloseDevice(fd);
    return false;
  }
  MakeReceiverTermios(t);
  if (!ApplyTermios(fd, t)) {
    CloseDevice(fd);
    return false;
  }
  l.PortHandle = fd;
  l.PortConfig = kReceiverSettings;
  l.PortTimeouts = kReceiverTimeouts;
  return true;
}

namespace {

// One read under the layer's rules: waits for a change to end, uses up a pending cancel,
// and keeps the descriptor open while `read` uses it.
template <typename Read>
int GuardedRead(uint8_t* dest, uint16_t n, Read read) {
  if (n == 0 || dest == nullptr) return 0;
  std::memset(dest, 0, n);

  PortLayer& l = Layer();
  std::unique_lock lock(l.m);
  l.cv.wait(lock, [&l] { return !l.changeWaiting; });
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

int ReadPort(uint8_t* dest, uint16_t n) {
  // With no port, wait as long as a read would, so that a loop around it does not spin.
  return GuardedRead(dest, n, [&](int wake, int fd, const CommTimeouts& t) {
    return WaitAndRead(wake, fd, dest, n, ReadWaitMs(t, n));
  });
}

int ReadPortGathering(uint8_t* dest, uint16_t n, int gatherMs) {
  return GuardedRead(dest, n, [&](int wake, int fd, const CommTimeouts&) {
    const int got = WaitAndRead(wake, fd, dest, n, kWaitWithoutLimit);
    if (got <= 0 || got >= n || gatherMs <= 0) return got;
    return got + GatherMore(wake, fd, dest + got, static_cast<uint16_t>(n - got), gatherMs);
  });
}

void CancelPortRead() {
  PortLayer& l = Layer();
  std::lock_guard lock(l.m);
  l.cancelPending = true;
  Poke(l);
}

void ClosePort() {
  PortLayer& l = Layer();
  PortChange change(l);
  CloseHeldPort(l);
}

bool PortIsOpen() {
  PortLayer& l = Layer();
  std::lock_guard lock(l.m);
  return l.PortHandle >= 0;
}

std::vector<std::string> ProbePorts() {
  PortLayer& l = Layer();
  std::lock_guard lock(l.control);
  std::vector<std::string> names;
  for (int i = kFirstProbedCom; i <= kLastProbedCom; ++i) {
    l.ProbeHandle = OpenDeviceLocked(PortPath(i));
    if (l.ProbeHandle < 0) continue;
    names.push_back(ComName(i));
    ::close(l.ProbeHandle);
    l.ProbeHandle = -1;
  }
  return names;
}

PortSettings CurrentPortSettings() {
  PortLayer& l = Layer();
  std::lock_guard lock(l.m);
  return l.PortConfig;
}

CommTimeouts CurrentPortTimeouts() {
  PortLayer& l = Layer();
  std::lock_guard lock(l.m);
  return l.PortTimeouts;
}

}  // namespace gps
