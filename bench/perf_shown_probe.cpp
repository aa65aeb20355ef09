// SPDX-License-Identifier: BSD-2-Clause
// A Qt generic plugin that any Qt program loads when started with
//   QT_PLUGIN_PATH=<folder holding generic/> QT_QPA_GENERIC_PLUGINS=perfshownprobe
// It notes when the first window has been exposed and painted, without touching the program:
// - GPS_PERF_SHOWN_FD=n: writes the CLOCK_MONOTONIC time in ns, as decimal text, to fd n;
// - GPS_PERF_QUIT_WHEN_SHOWN=1: then ends the application's event loop.

#include <unistd.h>

#include <QCoreApplication>
#include <QGenericPlugin>
#include <QWindow>
#include <ctime>
#include <string>

#include "first_paint.h"

namespace {

// Writes the time and ends the application, as the environment asks.
void Report() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  bool ok = false;
  const int fd = qEnvironmentVariableIntValue("GPS_PERF_SHOWN_FD", &ok);
  if (ok) {
    const std::string text =
        std::to_string(static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec) + "\n";
    if (::write(fd, text.data(), text.size()) < 0) {
      // The harness notices the missing report.
    }
    ::close(fd);
  }
  if (qEnvironmentVariableIntValue("GPS_PERF_QUIT_WHEN_SHOWN") == 1) QCoreApplication::quit();
}

}  // namespace

class ShownProbePlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "perf_shown_probe.json")
 public:
  QObject* create(const QString&, const QString&) override {
    auto* probe = new gps::bench::FirstPaintFilter([](const QWindow&) { return true; }, &Report);
    QCoreApplication::instance()->installEventFilter(probe);
    return probe;
  }
};

#include "perf_shown_probe.moc"
