// Live capture through the window, offscreen, from a pseudo-terminal mapped to COM1:
//   4. a writer as fast as it can: time to fill the store, worst delay of a UI timer;
//   5. single bytes spaced out: time from the write to the byte in the store (median);
//   6. a silent port with the reader running: the process's CPU use over 10 s.

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "capture_store.h"
#include "gps1.h"
#include "perf_qt.h"
#include "perf_recording.h"
#include "perf_verdict.h"
#include "port_map.h"
#include "pseudo_terminal.h"
#include "serial_port.h"

namespace {

using gps::bench::Clock;
using gps::bench::Fixed;
using Ms = std::chrono::duration<double, std::milli>;

// The window with COM1 on a pseudo-terminal, after the device command and "Запуск".
struct LiveWindow {
  LiveWindow() {
    form->SetMessageReporter([this](const gps::ui::MessageBoxRequest&) {
      ++messages;
      if (store->Full() && fullAt == Clock::time_point{}) fullAt = Clock::now();
    });
    form->show();
    shown = gps::bench::WaitExposed(*form);
  }
  bool Start() {
    form->Button2Click();
    if (!gps::PortIsOpen()) return false;
    startedAt = Clock::now();
    form->Button5Click();
    return true;
  }

  gps::test::Pty pty;
  gps::test::ScopedPortMap map{{{gps::kReceiverComNumber, pty.path()}}};
  std::unique_ptr<gps::CaptureStore> store = std::make_unique<gps::CaptureStore>();
  std::unique_ptr<TForm1> form = std::make_unique<TForm1>(*store);
  int messages = 0;
  bool shown = false;
  Clock::time_point startedAt{};
  Clock::time_point fullAt{};
};

// Writes bytes on the master side as fast as the terminal takes them, until done or stopped.
class Writer {
 public:
  Writer(int master, const std::vector<uint8_t>& bytes)
      : thread_([this, master, &bytes] { Run(master, bytes); }) {}
  ~Writer() {
    stop_ = true;
    thread_.join();
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

 private:
  void Run(int master, const std::vector<uint8_t>& bytes) {
    // Never blocked inside write, so a stop is seen within one poll.
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    std::size_t done = 0;
    while (done < bytes.size() && !stop_) {
      pollfd p{master, POLLOUT, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
      if (n > 0) done += static_cast<std::size_t>(n);
      if (n < 0 && errno != EAGAIN && errno != EINTR) return;
    }
  }
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A 10 ms timer on the UI thread; keeps the worst lateness of its ticks.
class TimerProbe {
 public:
  static constexpr int kIntervalMs = 10;
  TimerProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const auto now = Clock::now();
      if (last_ != Clock::time_point{}) {
        worstMs_ = std::max(worstMs_, Ms(now - last_).count() - kIntervalMs);
      }
      last_ = now;
      ++ticks_;
    });
    timer_.start();
  }
  double WorstDelayMs() const { return worstMs_; }
  int Ticks() const { return ticks_; }

 private:
  QTimer timer_;
  Clock::time_point last_{};
  double worstMs_ = 0;
  int ticks_ = 0;
};

bool MeasureFill() {
  const std::vector<uint8_t> bytes = gps::bench::Recording();
  LiveWindow w;
  if (!w.shown) return gps::bench::Verdict("4. live fill", "window not shown", "", false);
  TimerProbe probe;
  gps::bench::Serve(100);  // the probe's first ticks, before any byte
  if (!w.Start()) return gps::bench::Verdict("4. live fill", "COM1 did not open", "", false);
  {
    Writer writer(w.pty.master(), bytes);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (w.fullAt != Clock::time_point{} || Clock::now() - w.startedAt > std::chrono::seconds(20))
        loop.quit();
    });
    poll.start(1);
    loop.exec();
  }
  gps::bench::Serve(100);  // the probe keeps answering after the store is full
  const bool filled = w.fullAt != Clock::time_point{} && w.store->Full() &&
                      std::equal(bytes.begin(), bytes.end(), w.store->CaptureBuffer.begin());
  bool ok = true;
  if (!filled) {
    ok &= gps::bench::Verdict("4. store filled by the live capture", "no", "yes", false);
  } else {
    const double seconds = std::chrono::duration<double>(w.fullAt - w.startedAt).count();
    gps::bench::Figure("4. live rate (bytes/s)", Fixed(gps::kStoreSize / seconds, 0));
    ok &= gps::bench::Verdict("4. live: 100000-byte store fills in (s)", Fixed(seconds, 3),
                              "<= 1 s", seconds <= 1.0);
  }
  ok &= gps::bench::Verdict("4. live: worst UI timer delay (ms)", Fixed(probe.WorstDelayMs(), 1),
                            "<= 50 ms", probe.WorstDelayMs() <= 50.0);
  return ok;
}

bool MeasureLatency() {
  constexpr int kBytes = 200;
  LiveWindow w;
  if (!w.shown || !w.Start()) return gps::bench::Verdict("5. latency", "no port", "", false);
  gps::bench::Serve(50);
  Clock::time_point seenAt{};
  QEventLoop loop;
  QObject::connect(w.form->Memo1, &QPlainTextEdit::textChanged, [&] {
    seenAt = Clock::now();
    loop.quit();
  });
  std::vector<double> ms;
  for (int i = 0; i < kBytes; ++i) {
    const auto b = static_cast<uint8_t>('A' + i % 26);  // a visible character
    const int32_t before = w.store->WritePos;
    seenAt = {};
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(1000);
    const auto writtenAt = Clock::now();
    if (::write(w.pty.master(), &b, 1) != 1) break;
    loop.exec();
    if (seenAt == Clock::time_point{} || w.store->WritePos != before + 1 ||
        w.store->At(before) != b) {
      return gps::bench::Verdict("5. latency: byte reached the store", "no", "yes", false);
    }
    ms.push_back(Ms(seenAt - writtenAt).count());
    gps::bench::Serve(5);  // spaced out: each byte finds the reader waiting
  }
  if (ms.size() != kBytes) return gps::bench::Verdict("5. latency", "write failed", "", false);
  std::sort(ms.begin(), ms.end());
  gps::bench::Figure("5. latency over 200 bytes: p90 / max (ms)",
                     Fixed(ms[ms.size() * 9 / 10], 3) + " / " + Fixed(ms.back(), 3));
  const double median = ms[ms.size() / 2];
  return gps::bench::Verdict("5. latency: pty write to store, median (ms)", Fixed(median, 3),
                             "<= 10 ms", median <= 10.0);
}

double CpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

bool MeasureIdle() {
  LiveWindow w;
  if (!w.shown || !w.Start()) return gps::bench::Verdict("6. idle", "no port", "", false);
  gps::bench::Serve(300);
  const uint64_t passesBefore = w.form->ComThread->Passes();
  const double cpuBefore = CpuSeconds();
  const auto start = Clock::now();
  gps::bench::Serve(10000);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double share = (CpuSeconds() - cpuBefore) / wall * 100.0;
  const uint64_t passes = w.form->ComThread->Passes() - passesBefore;
  gps::bench::Figure("6. idle: reader passes in 10 s (reader running)", std::to_string(passes));
  const bool running = w.form->ComThread->Running() && passes > 0 && w.store->Stored() == 0;
  return gps::bench::Verdict("6. idle: CPU over 10 s, silent port (% of a core)",
                             Fixed(share, 2) + "%", "< 1%", running && share < 1.0);
}

}  // namespace

int main(int argc, char** argv) {
  gps::bench::PreferOffscreen();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("gps-capture"));
  bool ok = MeasureFill();
  ok &= MeasureLatency();
  ok &= MeasureIdle();
  return ok ? 0 : 1;
}
