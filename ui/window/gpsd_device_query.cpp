// SPDX-License-Identifier: BSD-2-Clause
#include "ui/window/gpsd_device_query.h"

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <thread>

#include "ui/support/thread_wake.h"

namespace gps::ui {

// One question, shared by the asker and the thread that may outlive it.
struct DeviceQueryState {
  DeviceQueryState() : cancelFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~DeviceQueryState() {
    if (cancelFd >= 0) ::close(cancelFd);
  }
  DeviceQueryState(const DeviceQueryState&) = delete;
  DeviceQueryState& operator=(const DeviceQueryState&) = delete;

  void Cancel() {
    {
      std::lock_guard lock(mutex);
      cancelled = true;
    }
    const uint64_t one = 1;
    if (cancelFd >= 0) (void)!::write(cancelFd, &one, sizeof one);
  }

  const int cancelFd;
  std::mutex mutex;  // guards the fields below
  bool cancelled = false;
  bool answered = false;
  GpsdAddress address;
  GpsdDeviceList list;
  ThreadWake* wake = nullptr;  // the asker's; the thread wakes it only while not cancelled
};

GpsdDeviceQuery::GpsdDeviceQuery(Answered answered)
    : answered_(std::move(answered)), wake_(std::make_unique<ThreadWake>([this] { Deliver(); })) {}

GpsdDeviceQuery::~GpsdDeviceQuery() {
  if (current_) current_->Cancel();  // before the wake goes: the thread no longer uses it
}

void GpsdDeviceQuery::Ask(const GpsdAddress& address) {
  if (current_) current_->Cancel();
  auto state = std::make_shared<DeviceQueryState>();
  state->address = address;
  state->wake = wake_.get();
  current_ = state;
  std::thread([state] {
    ::pthread_setname_np(::pthread_self(), "gpsd devices");
    GpsdDeviceList list = AskGpsdDevices(state->address, kGpsdAnswerMs, state->cancelFd);
    std::lock_guard lock(state->mutex);
    if (state->cancelled) return;
    state->list = std::move(list);
    state->answered = true;
    state->wake->Wake();
  }).detach();
}

void GpsdDeviceQuery::Deliver() {
  if (!current_) return;
  GpsdDeviceList list;
  {
    std::lock_guard lock(current_->mutex);
    if (!current_->answered) return;  // the wake of a question cancelled since
    list = std::move(current_->list);
  }
  const GpsdAddress address = current_->address;
  current_.reset();
  answered_(address, list);
}

bool GpsdDeviceQuery::Asking() const {
  return current_ != nullptr;
}

}  // namespace gps::ui
