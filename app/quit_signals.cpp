// SPDX-License-Identifier: BSD-2-Clause
#include "app/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>

namespace gps::app {
namespace {

int signalPipe[2] = {-1, -1};

// Only async-signal-safe calls here; errno is kept for the code the signal interrupted.
void OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  (void)!::write(signalPipe[1], &byte, 1);  // a full pipe already has a quit waiting
  errno = saved;
}

}  // namespace

void QuitOnSignals(QWidget& window) {
  if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char bytes[16];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    if (auto* quit = window.findChild<QAction*>(QStringLiteral("N2"))) {
      quit->trigger();
    } else {
      QApplication::quit();
    }
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  ::sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &action, nullptr);
}

}  // namespace gps::app
