// SPDX-License-Identifier: BSD-2-Clause
// A recording played back as a live receiver against the same bytes from a receiver on a
// pseudo-terminal as COM1, side by side in one run, through the capture reader and the store
// (the window's share is the same bytes either way and is left out). The pty's receiver is a
// child process writing each byte when the replay's own schedule says it is due, so both roads
// carry the same bytes at the same times.
//   R1. replay at x1 for a while: process CPU at most 1.1x that of the pty receiver.
//   R2. --speed max of a 100000-byte recording until the store is full: at most 1.2x the time
//       the live road takes for the same bytes written flat out into the pty (medians).
//
// Usage: perf_replay [seconds] [runs]   (defaults 60 and 9)

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "child_writer.h"
#include "core/replay_schedule.h"
#include "corpus.h"
#include "perf_verdict.h"
#include "process_cpu.h"
#include "pseudo_terminal.h"
#include "repeated_recording.h"
#include "source_capture.h"
#include "sources/port_names.h"
#include "sources/replay_source.h"
#include "sources/serial_port.h"

namespace {

using gps::bench::Capture;
using gps::bench::Clock;
using gps::bench::Fixed;

constexpr int kBaud = 9600;

std::vector<uint8_t> Repeated(const std::vector<uint8_t>& recording, std::size_t size) {
  std::vector<uint8_t> bytes;
  while (bytes.size() < size) bytes.insert(bytes.end(), recording.begin(), recording.end());
  bytes.resize(size);
  return bytes;
}

// When each byte is due at x1, in microseconds from the first, as the replay plays it.
std::vector<int64_t> DueTimes(const std::vector<uint8_t>& bytes) {
  gps::ReplaySchedule schedule(kBaud);
  schedule.Add(bytes);
  schedule.Finish();
  std::vector<int64_t> due;
  due.reserve(bytes.size());
  const int64_t byteUs = schedule.LineTimeUs(1);
  while (const auto run = schedule.Next()) {
    for (std::size_t i = 0; i < run->bytes.size(); ++i) {
      due.push_back(run->startUs + static_cast<int64_t>(i) * byteUs);
    }
  }
  return due;
}

// A receiver in a child process writing each byte on the master side when it is due.
class ScheduledWriter {
 public:
  ScheduledWriter(int master, const std::vector<uint8_t>& bytes, const std::vector<int64_t>& due) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (std::size_t i = 0; i < bytes.size() && i < due.size(); ++i) {
      timespec at = start;
      at.tv_sec += static_cast<time_t>(due[i] / 1000000);
      at.tv_nsec += static_cast<long>(due[i] % 1000000) * 1000L;
      if (at.tv_nsec >= 1000000000L) {
        at.tv_nsec -= 1000000000L;
        ++at.tv_sec;
      }
      ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
      while (::write(master, &bytes[i], 1) != 1) {
        if (errno != EINTR && errno != EAGAIN) ::_exit(0);
      }
    }
    ::_exit(0);
  }
  ~ScheduledWriter() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ScheduledWriter(const ScheduledWriter&) = delete;
  ScheduledWriter& operator=(const ScheduledWriter&) = delete;

 private:
  pid_t pid_ = -1;
};

// Process CPU (%) over seconds while source is captured; feed starts whatever sends to it.
template <typename Feed>
double CpuWhile(gps::ByteSource& source, int seconds, Feed feed) {
  Capture capture(source);
  capture.Start();
  const double before = gps::bench::CpuSeconds();
  {
    [[maybe_unused]] const auto feeding = feed();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
  }
  const double used = gps::bench::CpuSeconds() - before;
  capture.Stop();
  return 100.0 * used / seconds;
}

// Seconds from the start of the capture until the store is full; nothing if it never fills.
template <typename Feed>
std::optional<double> FillTime(gps::ByteSource& source, Feed feed) {
  Capture capture(source);
  const auto start = Clock::now();
  capture.Start();
  [[maybe_unused]] const auto feeding = feed();
  const auto full = capture.WaitFull(std::chrono::seconds(30));
  if (!full) return std::nullopt;
  return std::chrono::duration<double>(*full - start).count();
}

// The recording without the sentences that carry a time (GGA, RMC, GNS, GLL, ZDA).
std::vector<uint8_t> Untimed(const std::vector<uint8_t>& recording) {
  std::vector<uint8_t> kept;
  std::size_t begin = 0;
  while (begin < recording.size()) {
    auto end = static_cast<std::size_t>(
        std::find(recording.begin() + static_cast<std::ptrdiff_t>(begin), recording.end(), '\n') -
        recording.begin());
    end = std::min(end + 1, recording.size());
    const std::string_view line(reinterpret_cast<const char*>(recording.data()) + begin,
                                end - begin);
    const std::string_view kind = line.size() > 6 ? line.substr(3, 3) : std::string_view{};
    if (kind != "GGA" && kind != "RMC" && kind != "GNS" && kind != "GLL" && kind != "ZDA") {
      kept.insert(kept.end(), recording.begin() + static_cast<std::ptrdiff_t>(begin),
                  recording.begin() + static_cast<std::ptrdiff_t>(end));
    }
    begin = end;
  }
  return kept;
}

struct CpuPair {
  double replay = 0;  // process CPU, %
  double pty = 0;
  uint64_t delivered = 0;  // bytes the replay handed over
};

// The same bytes replayed at x1 and written into the pty at the replay's own times.
CpuPair CpuSideBySide(gps::SerialPort& port, gps::test::Pty& pty, const std::vector<uint8_t>& bytes,
                      int seconds) {
  const gps::bench::RepeatedRecording file("perf_replay", bytes, bytes.size());
  const auto due = DueTimes(bytes);
  gps::ReplaySource replay(file.Path(), kBaud, 1);
  if (!replay.Open()) return {};
  CpuPair pair;
  pair.replay = CpuWhile(replay, seconds, [] { return 0; });
  pair.delivered = replay.Position().delivered;
  ::tcflush(pty.slave(), TCIOFLUSH);
  pair.pty = CpuWhile(port, seconds,
                      [&] { return std::make_unique<ScheduledWriter>(pty.master(), bytes, due); });
  return pair;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  const auto telit = gps::test::ReadBytes(gps::test::CorpusDir() / "telit-he910.gps");

  gps::test::Pty pty;
  if (!pty.MakeRaw()) return 1;
  gps::SerialPort port([&pty](int n) { return n == gps::kReceiverComNumber ? pty.path() : ""; });
  if (!port.Open()) return 1;

  // R1: x1 of a recording that plays at 960 B/s (no sentence carries a time, so every byte
  // follows at the line speed), and, printed beside it, of one paced by its own times.
  const auto untimed = Repeated(Untimed(telit), static_cast<std::size_t>(960 * (seconds + 10)));
  const auto [onReplay, onPty, delivered] = CpuSideBySide(port, pty, untimed, seconds);
  const auto timed = Repeated(telit, static_cast<std::size_t>(960 * (seconds + 10)));
  const auto [onReplayTimed, onPtyTimed, deliveredTimed] = CpuSideBySide(port, pty, timed, seconds);

  // R2: 100000 bytes as fast as the reader takes them, against the pty written flat out.
  const auto full = Repeated(telit, static_cast<std::size_t>(gps::kStoreSize));
  const gps::bench::RepeatedRecording fullFile("perf_replay_full", full, full.size());
  std::vector<double> replayFills;
  std::vector<double> ptyFills;
  for (int i = 0; i < runs; ++i) {
    gps::ReplaySource fast(fullFile.Path(), kBaud, gps::kReplayAsFast);
    if (!fast.Open()) return 1;
    if (const auto t = FillTime(fast, [] { return 0; })) replayFills.push_back(*t);
    ::tcflush(pty.slave(), TCIOFLUSH);
    if (const auto t = FillTime(port, [&] {
          return std::make_unique<gps::bench::ChildWriter>(pty.master(), full, 0);
        })) {
      ptyFills.push_back(*t);
    }
    ::tcflush(pty.slave(), TCIOFLUSH);
  }
  if (replayFills.empty() || ptyFills.empty()) return 1;
  const double replayFill = gps::bench::Median(replayFills);
  const double ptyFill = gps::bench::Median(ptyFills);

  const std::string during = " for " + std::to_string(seconds) + " s";
  gps::bench::Figure("R1. CPU, replay at x1, 960 B/s" + during + " (%)", Fixed(onReplay, 2));
  gps::bench::Figure("R1. CPU, pty at the same times" + during + " (%)", Fixed(onPty, 2));
  gps::bench::Figure("R1. bytes the replay delivered", std::to_string(delivered));
  gps::bench::Figure("R1. CPU, replay at x1, own times" + during + " (%)", Fixed(onReplayTimed, 2));
  gps::bench::Figure("R1. CPU, pty at the same times" + during + " (%)", Fixed(onPtyTimed, 2));
  gps::bench::Figure("R1. bytes the replay delivered", std::to_string(deliveredTimed));
  gps::bench::Figure("R2. store filled, replay as fast as taken (ms)", Fixed(replayFill * 1e3, 1));
  gps::bench::Figure("R2. store filled, pty written flat out (ms)", Fixed(ptyFill * 1e3, 1));
  const double cpuRatio = onPty > 0 ? onReplay / onPty : 0;
  const double fillRatio = ptyFill > 0 ? replayFill / ptyFill : 0;
  bool ok = gps::bench::Verdict("R1. CPU at x1, replay / pty receiver", Fixed(cpuRatio, 2) + "x",
                                "<= 1.1x", cpuRatio <= 1.1);
  ok &= gps::bench::Verdict("R2. store full, --speed max / pty flat out", Fixed(fillRatio, 2) + "x",
                            "<= 1.2x", fillRatio <= 1.2);
  return ok ? 0 : 3;
}
