// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Wakes the UI thread from another thread through a descriptor: the waking thread adds to an
// eventfd, a QSocketNotifier on the UI thread sees it readable, reads it and calls the
// handler. The write and the read of one descriptor order the two threads in a way a reader of
// the code, and ThreadSanitizer, can follow; a queued call's hand-off goes through the event
// dispatcher's own locks and wake-ups instead, inside Qt and GLib, which the tool cannot see.
// Wakes given before the UI thread answers make one call. Nothing is allocated or locked per
// wake; each costs the waking thread one write.

#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace gps::ui {

class ThreadWake : public QObject {
 public:
  using Handler = std::function<void()>;

  // Without a descriptor, how often the UI thread looks for a wake instead.
  static constexpr int kLookMs = 50;

  // handler runs on the thread that creates this object, in its event loop.
  explicit ThreadWake(Handler handler, QObject* parent = nullptr);
  // No thread may wake it any more. A wake not yet answered is dropped.
  ~ThreadWake() override;
  ThreadWake(const ThreadWake&) = delete;
  ThreadWake& operator=(const ThreadWake&) = delete;

  // Any thread.
  void Wake();
  // Whether wakes go through the descriptor. When the system gave none (no descriptors left),
  // the UI thread looks for a wake every kLookMs instead, which still answers each one.
  bool ThroughDescriptor() const { return fd_ >= 0; }

 private:
  void Answer();

  Handler handler_;
  const int fd_;
  std::unique_ptr<QSocketNotifier> notifier_;
  // Without the descriptor: a wake not yet answered, and the UI thread's look for it.
  std::atomic<bool> woken_{false};
  QTimer look_;
};

}  // namespace gps::ui
