// A data race on purpose, in the pattern of the window's poster: a worker thread queues a task
// for the UI thread with QMetaObject::invokeMethod and then writes what the task reads, with
// nothing to order the two. ThreadSanitizer must report it with the project's suppressions in
// force; if it does not, the suppressions hide races in our own code.

#include <QCoreApplication>
#include <QObject>
#include <cstdio>
#include <thread>

namespace {

int shared = 0;  // deliberately unguarded

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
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
