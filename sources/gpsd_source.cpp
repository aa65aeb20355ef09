// SPDX-License-Identifier: BSD-2-Clause
#include "sources/gpsd_source.h"

#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "sources/connect_attempt.h"
#include "sources/gpsd_connect.h"
#include "sources/gpsd_device_request.h"
#include "sources/gpsd_lines.h"
#include "sources/port_read.h"
#include "sources/read_guard.h"

namespace gps {

using GpsdAttempt = ConnectAttempt<GpsdSource::Failed>;

struct GpsdState {
  GpsdState(GpsdAddress a, GpsdSource::Tell t) : address(std::move(a)), tell(std::move(t)) {}

  const GpsdAddress address;
  const GpsdSource::Tell tell;
  ReadGuard guard;

  // The connect under way, if any (see ConnectAttempt).
  std::shared_ptr<GpsdAttempt> pending;
  // The commands under way, each on its thread; cancelled with the connection.
  std::vector<std::shared_ptr<GpsdAttempt>> sending;
  // Changed only under a ReadGuard::Change; read by the reader between changes.
  int fd = -1;
  // The reader's side of the connection: touched by reads, and by changes while none is
  // under way.
  GpsdLines lines;
  std::vector<uint8_t> relay;  // whole NMEA lines not yet handed over, from relayPos on
  std::size_t relayPos = 0;
  std::atomic<bool> gone{false};  // gpsd closed the connection; set by the reader
};

namespace {

// With the source held by a ReadGuard::Change.
void CloseHeld(GpsdState& s) {
  if (s.pending) {
    s.pending->Cancel();
    s.pending.reset();
  }
  for (const auto& command : s.sending) command->Cancel();
  s.sending.clear();
  if (s.fd < 0) return;
  ::close(s.fd);
  s.fd = -1;
  if (s.lines.Dropped() > 0) s.tell(GpsdDroppedText(s.address, s.lines.Dropped()));
  s.lines = GpsdLines();
  s.relay.clear();
  s.relayPos = 0;
  s.gone = false;
}

// On the connect's own thread: connects, then hands the connection to the reads, or tells why
// not, unless cancelled meanwhile.
void Connect(const std::shared_ptr<GpsdState>& state, const std::shared_ptr<GpsdAttempt>& attempt) {
  ::pthread_setname_np(::pthread_self(), "gpsd connect");
  GpsdState& s = *state;
  GpsdLines lines;
  std::vector<uint8_t> nmea;
  const GpsdConnection connection =
      ConnectGpsd(s.address, kGpsdAnswerMs, attempt->CancelFd(), lines, nmea);
  FinishConnect(
      s, attempt, connection.fd,
      [&] {
        s.tell(GpsdFailureText(s.address, connection.failure));
        attempt->TellFailed(connection.failure);
      },
      [&] {
        s.fd = connection.fd;
        s.lines = std::move(lines);
        s.relay = std::move(nmea);
        s.relayPos = 0;
      });
}

}  // namespace

void GpsdSource::TellOnStderr(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}

GpsdSource::GpsdSource(GpsdAddress address, Tell tell)
    : s_(std::make_shared<GpsdState>(std::move(address), std::move(tell))) {}

GpsdSource::~GpsdSource() {
  Close();
}

const GpsdAddress& GpsdSource::Address() const {
  return s_->address;
}

void GpsdSource::Open(Failed failed) {
  GpsdState& s = *s_;
  ReadGuard::Change change(s.guard);
  CloseHeld(s);
  auto attempt = std::make_shared<GpsdAttempt>(std::move(failed));
  if (const int error = StartConnect(s_, attempt, &Connect)) {
    GpsdFailure failure;
    failure.reason = GpsdFailure::Reason::kOther;
    failure.error = error;
    s.tell(GpsdFailureText(s.address, failure));
    attempt->TellFailed(failure);
  }
}

void GpsdSource::Close() {
  ReadGuard::Change change(s_->guard);
  CloseHeld(*s_);
}

bool GpsdSource::IsOpen() const {
  std::lock_guard lock(s_->guard.StateMutex());
  return s_->fd >= 0 && !s_->gone;
}

bool GpsdSource::Connecting() const {
  std::lock_guard lock(s_->guard.StateMutex());
  return s_->pending != nullptr;
}

void GpsdSource::Send(std::string wire, Done done) {
  GpsdState& s = *s_;
  std::unique_lock lock(s.guard.StateMutex());
  if (s.fd < 0 || s.gone) {
    lock.unlock();
    SendResult result;
    result.kind = SendResult::Kind::kNoSource;
    if (done) done(result);
    return;
  }
  auto command = std::make_shared<GpsdAttempt>(GpsdSource::Failed{});
  s.sending.push_back(command);
  const auto run = [state = s_, command, wire = std::move(wire), done] {
    ::pthread_setname_np(::pthread_self(), "gpsd command");
    const SendResult result =
        SendThroughGpsd(state->address, wire, kGpsdIdentifyMs, command->CancelFd());
    {
      std::lock_guard held(state->guard.StateMutex());
      std::erase(state->sending, command);
    }
    if (done) done(result);
  };
  try {
    // Detached, as a connect: a cancelled command ends by itself.
    std::thread(run).detach();
  } catch (const std::system_error& e) {
    std::erase(s.sending, command);
    lock.unlock();
    SendResult result;
    result.kind = SendResult::Kind::kGpsdGone;
    result.error = e.code().value();
    if (done) done(result);
  }
}

int GpsdSource::ReadGathering(uint8_t* dest, uint16_t n, int /*gatherMs*/, uint64_t& generation) {
  GpsdState& s = *s_;
  if (n == 0 || dest == nullptr) {
    generation = s.guard.Generation();
    return 0;
  }
  return s.guard.Read(
      generation, [&s] { return s.fd; },
      [&](int wake, int fd) {
        for (;;) {
          if (s.relayPos < s.relay.size()) {
            const std::size_t take = std::min<std::size_t>(n, s.relay.size() - s.relayPos);
            std::memcpy(dest, s.relay.data() + s.relayPos, take);
            s.relayPos += take;
            if (s.relayPos == s.relay.size()) {
              s.relay.clear();
              s.relayPos = 0;
            }
            return static_cast<int>(take);
          }
          if (fd < 0 || s.gone) {
            WaitForWake(wake);
            return 0;
          }
          pollfd fds[2] = {{wake, POLLIN, 0}, {fd, POLLIN, 0}};
          if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            WaitForWake(wake);
            return 0;
          }
          if (fds[0].revents != 0) return 0;
          // One socket read at a time, and only once the lines before are handed over: the
          // relay never holds more than one read's lines.
          std::array<uint8_t, 4096> buffer;
          const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
          if (got > 0) {
            s.lines.Feed({buffer.data(), static_cast<std::size_t>(got)}, s.relay, nullptr);
          } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            s.gone = true;
            GpsdFailure failure;
            failure.reason = GpsdFailure::Reason::kGone;
            s.tell(GpsdFailureText(s.address, failure));
          }
        }
      });
}

void GpsdSource::CancelRead() {
  s_->guard.Cancel();
}

uint64_t GpsdSource::Generation() const {
  return s_->guard.Generation();
}

}  // namespace gps
