// SPDX-License-Identifier: BSD-2-Clause
// "Команды приёмнику" against the receiver simulator on a pseudo-terminal: the time from
// "Отправить" to the receiver's acknowledgement shown in the console, against the simulator's
// own time to answer (from the command's last byte to its answer on the wire):
//   M1. through the program's port: shown <= 2x the simulator's reply time + one frame (50 ms);
//   M2. the same through Debian's gpsd (writable), when it is installed.
// Usage: perf_console [sends]   (default 20; the medians are compared)

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/capture_store.h"
#include "gpsd_daemon.h"
#include "perf_qt.h"
#include "perf_verdict.h"
#include "port_map.h"
#include "receiver_simulator.h"
#include "sources/capture_reader.h"
#include "sources/gpsd_source.h"
#include "ui/console/receiver_console.h"
#include "ui/support/form_style.h"
#include "ui/window/capture_window.h"

namespace {

using gps::bench::Fixed;
using Clock = std::chrono::steady_clock;

constexpr auto kReplyDelay = std::chrono::milliseconds(100);

struct Figures {
  bool ok = false;
  double shownMs = 0;  // median, "Отправить" to the acknowledgement shown
  double replyMs = 0;  // median, the simulator's own
};

// Serves events until done() holds or limitMs passes; true when it holds.
template <class Done>
bool ServeUntil(Done done, int limitMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return true;
}

// sends commands through the console of a window on store, its source opened and reading.
Figures Measure(gps::ui::CaptureWindow& form, gps::test::ReceiverSimulator& sim, int sends) {
  Figures f;
  form.show();
  if (!gps::bench::WaitExposed(form)) return f;
  form.OpenDevice();
  form.StartCapture();
  form.OpenConsole();
  gps::ui::ReceiverConsole* console = form.Console();
  if (console == nullptr) return f;
  // The receiver is heard first (gpsd: the connect is done).
  const std::size_t before = sim.Replies().size();
  auto* line = console->findChild<QLineEdit*>(QStringLiteral("SentenceEdit"));
  line->setText(QStringLiteral("PMTK220,1000"));
  std::vector<double> shown;
  for (int i = 0; i < sends; ++i) {
    gps::bench::Serve(50);
    QElapsedTimer t;
    t.start();
    console->SendTyped();
    const bool answered = ServeUntil(
        [console] { return console->ReplyText().startsWith(QStringLiteral("Ответ:")); }, 10000);
    if (!answered) return f;
    shown.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  std::vector<double> replies;
  const auto times = sim.ReplyTimes();
  for (std::size_t i = before; i < times.size(); ++i)
    replies.push_back(std::chrono::duration<double, std::milli>(times[i]).count());
  f.shownMs = gps::bench::Median(shown);
  f.replyMs = gps::bench::Median(replies);
  f.ok = replies.size() >= static_cast<std::size_t>(sends);
  return f;
}

gps::test::SimulatorSettings Simulated() {
  gps::test::SimulatorSettings s;
  s.epoch = std::chrono::milliseconds(1000);
  s.replyDelay = kReplyDelay;
  s.lifetime = std::chrono::seconds(300);
  return s;
}

bool Judge(const char* figure, const Figures& f) {
  const double limit = 2 * f.replyMs + gps::kDisplayFrameMs;
  gps::bench::Figure(std::string(figure) + ": shown / simulator (ms, medians)",
                     Fixed(f.shownMs, 1) + " / " + Fixed(f.replyMs, 1));
  return gps::bench::Verdict(figure, f.ok ? Fixed(f.shownMs, 1) + " ms" : "not measured",
                             "<= 2x reply + 50 ms", f.ok && f.shownMs <= limit);
}

}  // namespace

int main(int argc, char** argv) {
  gps::bench::PreferOffscreen();
  QApplication app(argc, argv);
  gps::ui::UseFormStyle();
  QApplication::setApplicationName(QStringLiteral("gps-capture"));
  const int sends = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  bool ok = true;
  {
    gps::test::ReceiverSimulator sim(Simulated());
    gps::test::ScopedPortMap map{{{gps::kReceiverComNumber, sim.path()}}};
    auto store = std::make_unique<gps::CaptureStore>();
    gps::ui::CaptureWindow form(*store, gps::test::TestPort());
    ok &= Judge("M1. console, port: command to acknowledgement shown", Measure(form, sim, sends));
  }
  if (!gps::test::GpsdInstalled()) {
    gps::bench::Figure("M2. console, gpsd: command to acknowledgement shown", "gpsd not installed");
    return ok ? 0 : 1;
  }
  gps::test::ReceiverSimulator sim(Simulated());
  gps::test::GpsdDaemon daemon(gps::test::FreeLoopbackPort(), sim.path(), /*readOnly=*/false);
  if (!daemon.WaitUntilActive()) {
    gps::bench::Verdict("M2. console, gpsd: command to acknowledgement shown", "not measured",
                        "<= 2x reply + 50 ms", false);
    return 1;
  }
  gps::GpsdAddress address;
  address.port = daemon.port();
  gps::GpsdSource source(address);
  gps::SerialPort port;
  auto store = std::make_unique<gps::CaptureStore>();
  {
    gps::ui::CaptureWindow form(*store, port, &source);
    // The connect is done once gpsd relays the receiver.
    form.OpenDevice();
    ServeUntil([&] { return source.IsOpen(); }, 10000);
    ok &= Judge("M2. console, gpsd: command to acknowledgement shown", Measure(form, sim, sends));
  }
  return ok ? 0 : 1;
}
