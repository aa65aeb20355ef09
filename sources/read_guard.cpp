// SPDX-License-Identifier: BSD-2-Clause
#include "sources/read_guard.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace gps {
namespace {

int MakeWake() {
  const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  return fd;
}

}  // namespace

ReadGuard::ReadGuard() : wake_(MakeWake()) {}

ReadGuard::~ReadGuard() {
  ::close(wake_);
}

void ReadGuard::Poke() {
  poked_ = true;
  const uint64_t one = 1;
  if (::write(wake_, &one, sizeof one) < 0) {
    // Only fails when the counter is already huge, which still wakes the poll.
  }
}

// One read empties the counter; a read while nothing was poked would only cost a call.
void ReadGuard::Drain() {
  if (!poked_) return;
  poked_ = false;
  uint64_t count = 0;
  while (::read(wake_, &count, sizeof count) < 0 && errno == EINTR) {
  }
}

void ReadGuard::Cancel() {
  std::lock_guard lock(m_);
  cancelPending_ = true;
  Poke();
}

uint64_t ReadGuard::Generation() const {
  std::lock_guard lock(m_);
  return generation_;
}

ReadGuard::Change::Change(ReadGuard& guard) : g_(guard), control_(guard.control_), lock_(guard.m_) {
  g_.changeWaiting_ = true;
  g_.Poke();
  g_.cv_.wait(lock_, [this] { return g_.readsUnderWay_ == 0; });
  // No read is under way and none starts before the change is done: every later read reports
  // the new generation.
  ++g_.generation_;
}

ReadGuard::Change::~Change() {
  g_.changeWaiting_ = false;
  lock_.unlock();
  g_.cv_.notify_all();
}

}  // namespace gps
