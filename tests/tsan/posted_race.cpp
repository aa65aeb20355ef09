// SPDX-License-Identifier: BSD-2-Clause
// A data race on purpose, in the pattern of a queued call from a worker thread: it queues a task
// for the UI thread with QMetaObject::invokeMethod and then writes what the task reads, with
// nothing to order the two. ThreadSanitizer must report it with the project's suppressions in
// force; if it does not, the suppressions hide races in our own code. With --window the task
// runs in a shown window's event loop, so that under a real X server the xcb plugin, and with
// accessibility on its D-Bus bridge, take part as they do for the program.

#include <QApplication>
#include <QCoreApplication>
#include <QObject>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

namespace {

int shared = 0;  // deliberately unguarded

}  // namespace

int main(int argc, char** argv) {
  const bool window = argc > 1 && std::strcmp(argv[1], "--window") == 0;
  std::unique_ptr<QCoreApplication> app;
  std::unique_ptr<QWidget> shown;
  if (window) {
    app = std::make_unique<QApplication>(argc, argv);
    shown = std::make_unique<QWidget>();
    shown->show();
  } else {
    app = std::make_unique<QCoreApplication>(argc, argv);
  }
  QObject context;
  std::thread worker([&context] {
    QMetaObject::invokeMethod(
        &context,
        [] {
          std::printf("read %d\n", shared);  // UI thread, inside Qt's event delivery
          QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    shared = 1;  // the race: written after the task was queued
  });
  const int rc = QCoreApplication::exec();
  worker.join();
  return rc;
}
