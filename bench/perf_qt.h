// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Small helpers for measuring windows offscreen: clocks, settling the event queue, waiting.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <ctime>

namespace gps::bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU time of the calling thread. Work that stays on the UI thread is timed with it, so that
// other programs on a busy machine do not add their time slices to the figure.
inline double ThreadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs what is queued now and what that queues in turn (posted updates, repaints).
inline void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

// Serves events for the given time.
inline void Serve(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

inline bool WaitExposed(QWidget& widget, int timeoutMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (widget.windowHandle() == nullptr || !widget.windowHandle()->isExposed()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  Settle();
  return true;
}

// Offscreen unless the caller chose a platform; call before the application object exists.
inline void PreferOffscreen() {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace gps::bench
