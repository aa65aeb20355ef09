// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Asks gpsd for the devices it reads, off the UI thread: the question runs on a short-lived
// thread of its own ("gpsd devices"), bounded by kGpsdAnswerMs, and the answer is handed to
// the UI thread's event loop. Nobody waits for that thread: a new question, or the end of this
// object, cancels the one under way, which then touches nothing but its own socket and ends.

#include <functional>
#include <memory>

#include "sources/gpsd_address.h"
#include "sources/gpsd_connect.h"

namespace gps::ui {

struct DeviceQueryState;
class ThreadWake;

class GpsdDeviceQuery {
 public:
  // Called on the UI thread with the answer to the last question asked.
  using Answered = std::function<void(const GpsdAddress& address, const GpsdDeviceList& list)>;

  // Made on the UI thread.
  explicit GpsdDeviceQuery(Answered answered);
  ~GpsdDeviceQuery();
  GpsdDeviceQuery(const GpsdDeviceQuery&) = delete;
  GpsdDeviceQuery& operator=(const GpsdDeviceQuery&) = delete;

  // Cancels a question under way and asks the gpsd at address; returns at once.
  void Ask(const GpsdAddress& address);
  // A question is under way.
  bool Asking() const;

 private:
  void Deliver();  // UI thread, woken by the question's thread

  std::shared_ptr<DeviceQueryState> current_;  // the question under way, if any
  Answered answered_;
  std::unique_ptr<ThreadWake> wake_;
};

}  // namespace gps::ui
