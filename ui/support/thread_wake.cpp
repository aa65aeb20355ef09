// SPDX-License-Identifier: BSD-2-Clause
#include "ui/support/thread_wake.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>

namespace gps::ui {

ThreadWake::ThreadWake(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (fd_ >= 0) {
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &ThreadWake::Answer);
    return;
  }
  // A queued call instead would hand over through Qt's locks again.
  connect(&look_, &QTimer::timeout, this, &ThreadWake::Answer);
  look_.start(kLookMs);
}

ThreadWake::~ThreadWake() {
  notifier_.reset();  // before its descriptor goes
  if (fd_ >= 0) ::close(fd_);
}

void ThreadWake::Wake() {
  if (fd_ < 0) {
    woken_.store(true, std::memory_order_release);
    return;
  }
  // The counter cannot overflow: the UI thread resets it with each answer.
  const uint64_t one = 1;
  while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void ThreadWake::Answer() {
  if (fd_ >= 0) {
    uint64_t wakes = 0;
    ssize_t got = 0;
    do {
      got = ::read(fd_, &wakes, sizeof wakes);
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof wakes)) return;  // already answered
  } else if (!woken_.exchange(false, std::memory_order_acquire)) {
    return;
  }
  handler_();
}

}  // namespace gps::ui
