// SPDX-License-Identifier: BSD-2-Clause
// Live capture figures through the real window: how fast a pseudo-terminal writing as fast as
// it can fills the store and view, and how much CPU the program spends with a silent port
// while the reader runs. Prints the figures; not a test.
//
// Usage: live_capture_measure [idle-seconds]   (default 10; run with QT_QPA_PLATFORM=offscreen)

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/capture_store.h"
#include "corpus.h"
#include "find_control.h"
#include "port_map.h"
#include "process_cpu.h"
#include "pseudo_terminal.h"
#include "receiver.h"
#include "stored_now.h"
#include "ui/widgets/raw_text_view.h"
#include "ui/window/capture_window.h"

namespace {

using gps::bench::CpuSeconds;
using gps::test::Pty;
using gps::test::Receiver;
using gps::test::ReceiverPace;
using gps::test::ScopedPortMap;

// Runs the event loop until done() holds or limitMs passed; returns whether done() held.
// Checks every 5 ms from a timer, so the loop sleeps between events.
template <typename Done>
bool RunUntil(Done done, int limitMs) {
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  check.start(5);
  QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
  if (!done()) loop.exec();
  return done();
}

// Runs the event loop for ms with nothing else to wake it.
void Idle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Receiver text long enough to fill the store with room to spare.
std::vector<uint8_t> ManySentences() {
  const std::vector<uint8_t> one = gps::test::ReadBytes(gps::test::CorpusDir() / "nmea-rtk.gps");
  std::vector<uint8_t> all;
  while (all.size() < 2u * gps::kStoreSize) all.insert(all.end(), one.begin(), one.end());
  return all;
}

struct Window {
  explicit Window(const std::string& com1) : ports({{gps::kReceiverComNumber, com1}}) {
    form = std::make_unique<gps::ui::CaptureWindow>(*store, gps::test::TestPort());
    form->SetMessageReporter([this](const gps::ui::MessageBoxRequest&) { ++messages; });
    form->show();
    Idle(200);  // let the window show
  }
  ~Window() { form.reset(); }

  ScopedPortMap ports;
  std::unique_ptr<gps::CaptureStore> store = std::make_unique<gps::CaptureStore>();
  std::unique_ptr<gps::ui::CaptureWindow> form;
  int messages = 0;
};

int32_t StoredNow(const Window& w) {
  return gps::test::StoredNow(w.form->Reader(), *w.store);
}

bool MeasureRate() {
  Pty pty;
  Window w(pty.path());
  w.form->OpenDevice();
  w.form->StartCapture();
  // As fast as the terminal takes it: large writes, no gap.
  Receiver receiver(pty.master(), ManySentences(), ReceiverPace{4096, 4096, {}, 1});
  if (!RunUntil([&] { return StoredNow(w) > 0; }, 30000)) {
    std::puts("capture rate: no byte arrived");
    return false;
  }
  const int32_t first = StoredNow(w);
  const double cpu0 = CpuSeconds();
  QElapsedTimer t;
  t.start();
  if (!RunUntil([&] { return w.messages > 0; }, 300000)) {
    std::printf("capture rate: the store did not fill (%d bytes)\n", StoredNow(w));
    return false;
  }
  const double secs = double(t.nsecsElapsed()) / 1e9;
  const double cpu = CpuSeconds() - cpu0;
  const double bytes = double(StoredNow(w) - first);
  std::printf(
      "capture rate: %.0f bytes in %.3f s = %.0f bytes/s (%.0f times 9600 baud's 960 "
      "bytes/s); CPU %.3f s (%.0f%% of one core); view %d characters\n",
      bytes, secs, bytes / secs, bytes / secs / 960.0, cpu, 100.0 * cpu / secs,
      static_cast<int>(
          gps::test::Find<gps::ui::RawTextView>(*w.form, "Memo1")->toPlainText().size()));
  return StoredNow(w) == gps::kStoreSize && w.messages == 1;
}

bool MeasureIdle(int seconds) {
  Pty pty;
  Window w(pty.path());
  w.form->OpenDevice();
  w.form->StartCapture();
  RunUntil([&] { return w.form->Reader().Passes() > 0; }, 5000);
  const uint64_t passes0 = w.form->Reader().Passes();
  const double cpu0 = CpuSeconds();
  QElapsedTimer t;
  t.start();
  Idle(seconds * 1000);
  const double secs = double(t.nsecsElapsed()) / 1e9;
  const double cpu = CpuSeconds() - cpu0;
  const uint64_t passes = w.form->Reader().Passes() - passes0;
  std::printf(
      "idle with a silent port, reader running: CPU %.3f s in %.1f s = %.2f%% of one "
      "core; %llu reader passes (%.1f per second); stored %d bytes\n",
      cpu, secs, 100.0 * cpu / secs, static_cast<unsigned long long>(passes), double(passes) / secs,
      StoredNow(w));
  return StoredNow(w) == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 10;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("gps-capture"));
  const bool rateOk = MeasureRate();
  const bool idleOk = MeasureIdle(idleSeconds > 0 ? idleSeconds : 10);
  return rateOk && idleOk ? 0 : 1;
}
