// SPDX-License-Identifier: BSD-2-Clause
// Live capture through the window, offscreen, from a pseudo-terminal mapped to COM1. The
// receiver is a child process, so the process CPU measured is the program's alone.
//   4, 8, 9: a writer as fast as it can: time and CPU to fill the store, NMEA text and text
//      without line ends, worst delay of a UI timer;
//   5. single bytes spaced out by more than a gathering: time from the write to the byte in the
//      store (median); 5b. the same 5 ms apart, while the reader gathers (the most);
//   6, 13. a silent port with the reader running: CPU use and the reader's wake-ups;
//   10-12. a receiver at 9600 baud (960 bytes/s, byte by byte) for a minute: process CPU, NMEA
//      text and text without line ends, worst delay of a UI timer;
//   W1-W3. the process's wake-ups (voluntary context switches of all its threads) with a
//      receiver at 9600 baud in 8-byte writes every 8.3 ms, at 115200 baud in 16-byte writes,
//      and at 9600 baud delivering whole sentences once a second (a USB receiver);
//   F1. the store-full notice after the last byte was stored, written flat out.
//
// Usage: perf_live [line-rate seconds [line-rate | wake-ups]]   (default 60; "line-rate" runs
// 10-12 alone, "wake-ups" W1-W3 and F1 alone)

#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_writer.h"
#include "find_control.h"
#include "live_window.h"
#include "perf_recording.h"
#include "perf_verdict.h"
#include "ui/widgets/raw_text_view.h"

namespace {

using gps::bench::ChildWriter;
using gps::bench::Clock;
using gps::bench::CpuSeconds;
using gps::bench::Fixed;
using gps::bench::LiveWindow;
using Ms = std::chrono::duration<double, std::milli>;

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

struct FillResult {
  bool filled = false;
  double wall = 0;
  double cpu = 0;
  double worstTimerMs = 0;
  double noticeAfterStoredMs = 0;  // the store-full notice after the last byte was stored
};

FillResult Fill(const std::vector<uint8_t>& bytes) {
  FillResult r;
  LiveWindow w;
  if (!w.shown) return r;
  TimerProbe probe;
  gps::bench::Serve(100);  // the probe's first ticks, before any byte
  if (!w.Start()) return r;
  const double cpu0 = CpuSeconds();
  // Notes when the store got its last byte, looking every 0.1 ms from a thread of its own.
  std::atomic<bool> stop{false};
  Clock::time_point storedAt{};
  std::thread watch([&] {
    while (!stop.load() && w.StoredNow() < gps::kStoreSize) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    storedAt = Clock::now();
  });
  {
    ChildWriter writer(w.pty.master(), bytes, 0);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (w.fullAt != Clock::time_point{} || Clock::now() - w.startedAt > std::chrono::seconds(20))
        loop.quit();
    });
    poll.start(1);
    loop.exec();
    r.cpu = CpuSeconds() - cpu0;
  }
  stop = true;
  watch.join();
  r.noticeAfterStoredMs = Ms(w.fullAt - storedAt).count();
  gps::bench::Serve(100);  // the probe keeps answering after the store is full
  r.filled = w.fullAt != Clock::time_point{} && w.store->Full() &&
             std::equal(bytes.begin(), bytes.end(), w.store->Bytes().begin()) &&
             gps::test::Find<gps::ui::RawTextView>(*w.form, "Memo1")->toPlainText().size() > 0;
  r.wall = std::chrono::duration<double>(w.fullAt - w.startedAt).count();
  r.worstTimerMs = probe.WorstDelayMs();
  return r;
}

bool MeasureFill() {
  const FillResult nmea = Fill(gps::bench::Recording());
  const FillResult flat = Fill(gps::bench::NoLineEndRecording());
  bool ok = true;
  if (!nmea.filled || !flat.filled) {
    return gps::bench::Verdict("4. store filled by the live capture", "no", "yes", false);
  }
  gps::bench::Figure("4. live rate (bytes/s)", Fixed(gps::kStoreSize / nmea.wall, 0));
  ok &= gps::bench::Verdict("4. live: 100000-byte store fills in (s)", Fixed(nmea.wall, 3),
                            "<= 1 s", nmea.wall <= 1.0);
  ok &= gps::bench::Verdict("4. live: worst UI timer delay (ms)", Fixed(nmea.worstTimerMs, 1),
                            "<= 50 ms", nmea.worstTimerMs <= 50.0);
  ok &= gps::bench::Verdict("8. live fill flat out, NMEA text: wall time (s)", Fixed(nmea.wall, 3),
                            "<= 0.1 s", nmea.wall <= 0.1);
  ok &= gps::bench::Verdict("8. live fill flat out, NMEA text: process CPU (s)", Fixed(nmea.cpu, 3),
                            "<= 0.05 s", nmea.cpu <= 0.05);
  ok &= gps::bench::Verdict("F1. flat out: the store-full notice after the last byte stored (ms)",
                            Fixed(nmea.noticeAfterStoredMs, 1), "<= 15 ms",
                            nmea.noticeAfterStoredMs <= 15.0);
  gps::bench::Figure("9. live fill flat out, no line ends: wall / CPU (s)",
                     Fixed(flat.wall, 3) + " / " + Fixed(flat.cpu, 3));
  const double ratio = flat.cpu / nmea.cpu;
  ok &= gps::bench::Verdict("9. live fill CPU, no line ends / NMEA text", Fixed(ratio, 2) + "x",
                            "<= 1.5x", ratio <= 1.5);
  return ok;
}

struct LineRateResult {
  bool ok = false;
  double cpuShare = 0;  // % of a core
  double worstTimerMs = 0;
  int32_t stored = 0;
};

// A receiver at 9600 baud, byte by byte, for the given time; with the timer probe or without
// it (the probe's own wake-ups would count in the process CPU).
LineRateResult LineRate(const std::vector<uint8_t>& bytes, int seconds, bool probed) {
  LineRateResult r;
  LiveWindow w;
  if (!w.shown || !w.Start()) return r;
  gps::bench::Serve(200);
  std::optional<TimerProbe> probe;
  if (probed) probe.emplace();
  const gps::bench::LineRateRun run = gps::bench::FeedAtLineRate(w, bytes, seconds);
  r.cpuShare = run.share;
  r.worstTimerMs = probed ? probe->WorstDelayMs() : 0;
  r.stored = run.stored;
  r.ok = run.ok;
  return r;
}

bool MeasureLineRate(int seconds) {
  const LineRateResult nmea = LineRate(gps::bench::Recording(), seconds, false);
  const LineRateResult flat = LineRate(gps::bench::NoLineEndRecording(), seconds, false);
  const LineRateResult timed =
      LineRate(gps::bench::NoLineEndRecording(), std::max(1, seconds / 3), true);
  bool ok = true;
  if (!nmea.ok || !flat.ok || !timed.ok) {
    return gps::bench::Verdict("10. 960 bytes/s reached the store", "no", "yes", false);
  }
  gps::bench::Figure("10. 960 bytes/s: seconds / bytes stored",
                     std::to_string(seconds) + " / " + std::to_string(nmea.stored));
  ok &= gps::bench::Verdict("10. live 960 bytes/s, NMEA text: process CPU",
                            Fixed(nmea.cpuShare, 2) + "%", "<= 2% of a core", nmea.cpuShare <= 2.0);
  ok &= gps::bench::Verdict("11. live 960 bytes/s, no line ends: process CPU",
                            Fixed(flat.cpuShare, 2) + "%", "<= 3% of a core", flat.cpuShare <= 3.0);
  gps::bench::Figure(
      "12. timer run: seconds / process CPU",
      std::to_string(std::max(1, seconds / 3)) + " / " + Fixed(timed.cpuShare, 2) + "%");
  ok &= gps::bench::Verdict("12. no line ends: worst delay of a 10 ms UI timer (ms)",
                            Fixed(timed.worstTimerMs, 1), "<= 16 ms", timed.worstTimerMs <= 16.0);
  return ok;
}

// Wake-ups a second of the whole process while a receiver writes `chunk` bytes at a time at the
// given rate (whole lines with `lines`), for the given time.
double WakeUps(int bytesPerSecond, std::size_t chunk, bool lines, int seconds) {
  LiveWindow w;
  if (!w.shown || !w.Start()) return -1;
  gps::bench::Serve(300);
  const std::vector<uint8_t> bytes = gps::bench::Recording();
  const long before = gps::bench::VoluntarySwitches();
  const auto start = Clock::now();
  {
    ChildWriter writer(w.pty.master(), bytes, bytesPerSecond, chunk, lines);
    gps::bench::Serve(seconds * 1000);
  }
  const double perSecond = static_cast<double>(gps::bench::VoluntarySwitches() - before) /
                           gps::bench::SecondsSince(start);
  const int32_t stored = w.StoredNow();
  const bool flowed = stored > bytesPerSecond * seconds * 9 / 10 || stored == gps::kStoreSize;
  return flowed ? perSecond : -1;
}

bool MeasureWakeUps(int seconds) {
  // 960 bytes a second as a 9600-baud receiver's driver hands them over: 8 bytes every 8.3 ms.
  const double slow = WakeUps(960, 8, false, seconds);
  // 115200 baud: 11520 bytes a second, 16 at a time (a UART's receive FIFO).
  const double fast = WakeUps(11520, 16, false, std::min(seconds, 8));
  // A USB receiver at 9600 baud: each second's sentences (about 960 bytes) in one write.
  const double usb = WakeUps(960, 960, true, seconds);
  if (slow < 0 || fast < 0 || usb < 0) {
    return gps::bench::Verdict("W. the receiver's bytes reached the store", "no", "yes", false);
  }
  bool ok = gps::bench::Verdict("W1. wake-ups/s at 960 B/s, 8-byte writes every 8.3 ms",
                                Fixed(slow, 1), "<= 120 (gpsmon's)", slow <= 120.0);
  ok &= gps::bench::Verdict("W2. wake-ups at 115200 baud / at 960 B/s",
                            Fixed(fast / slow, 2) + "x (" + Fixed(fast, 1) + "/s)", "<= 2x",
                            fast <= 2 * slow);
  gps::bench::Figure("W3. wake-ups/s, whole sentences once a second (USB receiver)", Fixed(usb, 1));
  return ok;
}

// Single bytes gapMs apart: from the write to the byte in the store. Spaced by more than a
// gathering, each byte comes after a silence and is read at once (figure 5); 5 ms apart, each
// comes while the reader gathers, and waits for the gathering, within a frame (5b).
bool MeasureLatency(int gapMs) {
  constexpr int kBytes = 200;
  const bool silence = gapMs > gps::kGatherMs;
  const std::string name = silence ? "5. latency" : "5b. latency while bytes come";
  LiveWindow w;
  if (!w.shown || !w.Start()) return gps::bench::Verdict(name, "no port", "", false);
  gps::bench::Serve(50);
  std::vector<double> ms;
  for (int i = 0; i < kBytes; ++i) {
    const auto b = static_cast<uint8_t>('A' + i % 26);  // a visible character
    const int32_t before = w.StoredNow();
    Clock::time_point seenAt{};
    QEventLoop loop;
    // Checks the store every millisecond without keeping a processor busy.
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    QObject::connect(&check, &QTimer::timeout, [&] {
      if (w.StoredNow() != before) {
        seenAt = Clock::now();
        loop.quit();
      }
    });
    check.start(1);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(1000);
    const auto writtenAt = Clock::now();
    if (::write(w.pty.master(), &b, 1) != 1) break;
    loop.exec();
    if (seenAt == Clock::time_point{} || w.StoredNow() != before + 1 ||
        w.store->Bytes()[static_cast<std::size_t>(before)] != b) {
      return gps::bench::Verdict(name + ": byte reached the store", "no", "yes", false);
    }
    ms.push_back(Ms(seenAt - writtenAt).count());
    gps::bench::Serve(gapMs);
  }
  if (ms.size() != kBytes) return gps::bench::Verdict(name, "write failed", "", false);
  std::sort(ms.begin(), ms.end());
  gps::bench::Figure(
      name + " over 200 bytes " + std::to_string(gapMs) + " ms apart: p90 / max (ms)",
      Fixed(ms[ms.size() * 9 / 10], 3) + " / " + Fixed(ms.back(), 3));
  const double median = ms[ms.size() / 2];
  bool ok = silence
                ? gps::bench::Verdict("5. latency after a silence: pty write to store, median (ms)",
                                      Fixed(median, 3), "<= 10 ms", median <= 10.0)
                : gps::bench::Verdict("5b. latency while bytes come: pty write to store, most (ms)",
                                      Fixed(ms.back(), 3), "<= one frame (50 ms)",
                                      ms.back() <= gps::kDisplayFrameMs);
  // The view shows them within a frame.
  gps::bench::Serve(100);
  ok &= gps::bench::Verdict(
      name + ": the view shows every byte",
      gps::test::Find<gps::ui::RawTextView>(*w.form, "Memo1")->toPlainText().size() == kBytes
          ? "yes"
          : "no",
      "yes",
      gps::test::Find<gps::ui::RawTextView>(*w.form, "Memo1")->toPlainText().size() == kBytes);
  return ok;
}

bool MeasureIdle() {
  LiveWindow w;
  if (!w.shown || !w.Start()) return gps::bench::Verdict("6. idle", "no port", "", false);
  gps::bench::Serve(300);
  const uint64_t passesBefore = w.form->Reader().Passes();
  const double cpuBefore = CpuSeconds();
  const auto start = Clock::now();
  gps::bench::Serve(10000);
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double share = (CpuSeconds() - cpuBefore) / wall * 100.0;
  const uint64_t passes = w.form->Reader().Passes() - passesBefore;
  const bool running = w.form->Reader().Running() && passesBefore > 0 && w.StoredNow() == 0;
  bool ok = gps::bench::Verdict("6. idle: CPU over 10 s, silent port (% of a core)",
                                Fixed(share, 2) + "%", "< 1%", running && share < 1.0);
  ok &= gps::bench::Verdict("13. idle: reader wake-ups per second, silent port",
                            Fixed(static_cast<double>(passes) / wall, 2), "0",
                            running && passes == 0);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  gps::bench::PreferOffscreen();
  const int lineRateSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("gps-capture"));
  if (argc > 2 && std::strcmp(argv[2], "line-rate") == 0) {
    return MeasureLineRate(lineRateSeconds) ? 0 : 1;
  }
  const int wakeSeconds = std::min(lineRateSeconds, 20);
  if (argc > 2 && std::strcmp(argv[2], "wake-ups") == 0) {
    const bool filled = MeasureFill();
    return MeasureWakeUps(wakeSeconds) && filled ? 0 : 1;
  }
  bool ok = MeasureFill();
  ok &= MeasureWakeUps(wakeSeconds);
  ok &= MeasureLatency(gps::kGatherMs + 15);
  ok &= MeasureLatency(5);
  ok &= MeasureIdle();
  ok &= MeasureLineRate(lineRateSeconds);
  return ok ? 0 : 1;
}
