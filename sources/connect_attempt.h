// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A connect that runs on a short-lived thread of its own for a source whose reads wait for it
// (gpsd's connection, a TCP server's). The attempt is shared by that thread and the source's
// state, either of which may go first. The source cancels it through an eventfd that every
// wait of the connect polls; a connect that finds itself no longer the source's pending one
// was cancelled and touches nothing but its own socket. Nobody waits for the thread.
//
// The state is the source's: a ReadGuard `guard` and the `pending` attempt (a shared_ptr),
// set by Open and cleared under the guard's state mutex by Close, a later Open or the connect
// itself once it ends.

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "sources/read_guard.h"

namespace gps {

template <class Failed>
class ConnectAttempt {
 public:
  explicit ConnectAttempt(Failed failed)
      : cancel_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), failed_(std::move(failed)) {}
  ~ConnectAttempt() {
    if (cancel_ >= 0) ::close(cancel_);
  }
  ConnectAttempt(const ConnectAttempt&) = delete;
  ConnectAttempt& operator=(const ConnectAttempt&) = delete;

  void Cancel() const {
    const uint64_t one = 1;
    (void)!::write(cancel_, &one, sizeof one);
  }
  // Readable once cancelled. Should eventfd fail (-1), the connect still ends at its time limit.
  int CancelFd() const { return cancel_; }
  // Tells failed, when given, why the connect failed.
  template <class Failure>
  void TellFailed(const Failure& failure) const {
    if (failed_) failed_(failure);
  }

 private:
  const int cancel_;
  const Failed failed_;
};

// Makes attempt the pending one of state and runs connect(state, attempt) on a thread of its
// own, holding the state it touches meanwhile. Returns 0, or the system's error when no thread
// could be made (no attempt is then pending). With the source held by a ReadGuard::Change.
template <class State, class Attempt, class Connect>
int StartConnect(const std::shared_ptr<State>& state, const std::shared_ptr<Attempt>& attempt,
                 Connect connect) {
  state->pending = attempt;
  try {
    std::thread([state, attempt, connect] { connect(state, attempt); }).detach();
    return 0;
  } catch (const std::system_error& e) {
    state->pending.reset();
    return e.code().value();
  }
}

// On the connect's thread, once it ended. A failure (fd < 0) goes to failed, under the state
// mutex so that a Close that returned has either heard it or cancelled it; a connection goes
// to install under a change of the reads, or is closed when the attempt was cancelled first.
template <class State, class Attempt, class Failed, class Install>
void FinishConnect(State& s, const std::shared_ptr<Attempt>& attempt, int fd, Failed failed,
                   Install install) {
  if (fd < 0) {
    std::lock_guard lock(s.guard.StateMutex());
    if (s.pending != attempt) return;
    s.pending.reset();
    failed();
    return;
  }
  ReadGuard::Change change(s.guard);
  if (s.pending != attempt) {
    ::close(fd);
    return;
  }
  s.pending.reset();
  install();
}

}  // namespace gps
