// SPDX-License-Identifier: BSD-2-Clause
#include "sources/replay_source.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "core/replay_pace.h"
#include "core/replay_schedule.h"
#include "sources/read_guard.h"

namespace gps {

namespace {

// A piece of the file: small enough to start at once, large enough for few system calls.
constexpr std::size_t kPieceSize = 64 * 1024;
// A pause between reads longer than this was the reader away: the replay waited with it.
constexpr int64_t kReaderAwayUs = 200'000;

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Sleeps until wake becomes readable or, unless untilUs is kEverything, until untilUs; true
// when woken.
bool WaitForWake(int wake, int64_t untilUs) {
  for (;;) {
    int timeoutMs = -1;
    if (untilUs != ReplayPace::kEverything) {
      const int64_t left = untilUs - NowUs();
      if (left <= 0) return false;
      timeoutMs = static_cast<int>(std::min<int64_t>((left + 999) / 1000, 1'000'000));
    }
    pollfd p{wake, POLLIN, 0};
    const int r = ::poll(&p, 1, timeoutMs);
    if (r > 0) return true;
    if (r == 0) {
      if (untilUs == ReplayPace::kEverything) continue;
      if (NowUs() >= untilUs) return false;
    } else if (errno != EINTR) {
      return true;  // cannot wait: behave as woken, the reader reads again
    }
  }
}

}  // namespace

struct ReplayState {
  ReplayState(std::string p, uint32_t b, int speed)
      : path(std::move(p)), baud(b), pace(0, speed), schedule(static_cast<int>(b)) {}

  const std::string path;
  const uint32_t baud;
  ReadGuard guard;

  // Changed only under a ReadGuard::Change; read by the reader between changes.
  int fd = -1;

  // The replay's controls and where it stands: under control, taken briefly by both threads.
  mutable std::mutex control;
  ReplayPace pace;
  bool loop = false;
  int64_t openedUs = 0;
  int64_t lastReadEndUs = -1;  // -1: no read since Open
  ReplayPosition position;

  // The reader's side: touched by reads, and by changes while none is under way.
  ReplaySchedule schedule;
  std::optional<ReplayRun> run;
  std::size_t runPos = 0;
  bool fileDone = false;
  uint64_t readFromFile = 0;
  std::vector<uint8_t> piece = std::vector<uint8_t>(kPieceSize);

  // With the source held by a ReadGuard::Change, or from a read: the replay back at the start.
  void Rewind() {
    schedule = ReplaySchedule(static_cast<int>(baud));
    run.reset();
    runPos = 0;
    fileDone = false;
    readFromFile = 0;
  }
};

ReplaySource::ReplaySource(std::string path, uint32_t baud, int speed)
    : s_(std::make_unique<ReplayState>(std::move(path), baud, speed)) {
  s_->position.speed = speed;
}

ReplaySource::~ReplaySource() {
  Close();
}

const std::string& ReplaySource::Path() const {
  return s_->path;
}

bool ReplaySource::Open(int* error) {
  ReplayState& s = *s_;
  ReadGuard::Change change(s.guard);
  if (s.fd >= 0) ::close(s.fd);
  // Only a file: a device named by mistake (a serial line) is never opened.
  struct stat named {};
  int openError = EINVAL;
  s.fd = -1;
  if (::stat(s.path.c_str(), &named) != 0) {
    openError = errno;
  } else if (S_ISREG(named.st_mode)) {
    s.fd = ::open(s.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    openError = errno;
  }
  s.Rewind();
  std::lock_guard lock(s.control);
  const int speed = s.pace.Speed();
  const bool paused = s.pace.Paused();
  s.openedUs = NowUs();
  s.pace = ReplayPace(s.openedUs, speed);
  if (paused) s.pace.Pause(s.openedUs, 0);
  s.lastReadEndUs = -1;
  ReplayPosition fresh;
  fresh.speed = speed;
  fresh.paused = paused;
  fresh.loop = s.loop;
  struct stat st {};
  if (s.fd >= 0 && ::fstat(s.fd, &st) == 0) fresh.size = static_cast<uint64_t>(st.st_size);
  s.position = fresh;
  if (s.fd < 0 && error != nullptr) *error = openError;
  return s.fd >= 0;
}

void ReplaySource::Close() {
  ReplayState& s = *s_;
  ReadGuard::Change change(s.guard);
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
  s.Rewind();
}

bool ReplaySource::IsOpen() const {
  std::lock_guard lock(s_->guard.StateMutex());
  return s_->fd >= 0;
}

void ReplaySource::SetSpeed(int speed) {
  {
    std::lock_guard lock(s_->control);
    s_->pace.SetSpeed(NowUs(), speed, s_->position.recordingUs);
    s_->position.speed = speed;
  }
  s_->guard.Cancel();  // a read waiting for a byte waits anew at the new speed
}

void ReplaySource::Pause() {
  std::lock_guard lock(s_->control);
  s_->pace.Pause(NowUs(), s_->position.recordingUs);
  s_->position.paused = true;
}

void ReplaySource::Play() {
  {
    std::lock_guard lock(s_->control);
    s_->pace.Resume(NowUs());
    s_->position.paused = false;
  }
  s_->guard.Cancel();
}

void ReplaySource::Step() {
  {
    std::lock_guard lock(s_->control);
    s_->pace.Step(NowUs(), s_->position.recordingUs);
    s_->position.paused = true;
  }
  s_->guard.Cancel();
}

void ReplaySource::SetLoop(bool on) {
  {
    std::lock_guard lock(s_->control);
    s_->loop = on;
    s_->position.loop = on;
  }
  s_->guard.Cancel();  // a replay waiting at its end starts again
}

ReplayPosition ReplaySource::Position() const {
  std::lock_guard lock(s_->control);
  ReplayPosition p = s_->position;
  // The last byte handed over ends it, before any read finds the end.
  if (!p.loop && p.size > 0 && p.delivered >= p.size) p.ended = true;
  return p;
}

int ReplaySource::ReadGathering(uint8_t* dest, uint16_t n, int gatherMs, uint64_t& generation) {
  ReplayState& s = *s_;
  if (n == 0 || dest == nullptr) {
    generation = s.guard.Generation();
    return 0;
  }
  return s.guard.Read(
      generation, [&s] { return s.fd; },
      [&](int wake, int fd) {
        if (fd < 0) {
          WaitForWake(wake, ReplayPace::kEverything);
          return 0;
        }
        int64_t lastReadEnd = 0;
        bool gather = false;
        {
          std::lock_guard lock(s.control);
          const int64_t now = NowUs();
          if (s.lastReadEndUs < 0) {
            s.pace.Hold(s.openedUs, now);
          } else if (now - s.lastReadEndUs > kReaderAwayUs) {
            s.pace.Hold(s.lastReadEndUs, now);
          }
          lastReadEnd = s.lastReadEndUs;
          gather = s.pace.Speed() != kReplayAsFast && !s.pace.Paused() && lastReadEnd >= 0;
        }
        // While bytes keep coming, they gather from one read to the next, as from a port.
        if (gather && WaitForWake(wake, lastReadEnd + int64_t{gatherMs} * 1000)) return 0;
        int got = 0;
        auto done = [&](int result) {
          std::lock_guard lock(s.control);
          s.lastReadEndUs = NowUs();
          s.position.readAhead = s.readFromFile - s.position.delivered;
          return result;
        };
        for (;;) {
          if (!s.run || s.runPos == s.run->bytes.size()) {
            s.run = s.schedule.Next();
            s.runPos = 0;
            if (!s.run && !s.fileDone) {
              const ssize_t r = ::read(fd, s.piece.data(), s.piece.size());
              if (r > 0) {
                s.readFromFile += static_cast<uint64_t>(r);
                s.schedule.Add({s.piece.data(), static_cast<std::size_t>(r)});
              } else if (r == 0 || errno != EINTR) {
                s.schedule.Finish();
                s.fileDone = true;
              }
              continue;
            }
            if (!s.run) {
              if (got > 0) return done(got);
              bool loop = false;
              {
                std::lock_guard lock(s.control);
                loop = s.loop;
                s.position.ended = !loop;
                if (loop) {
                  s.pace.Restart(NowUs());
                  s.position.recordingUs = 0;
                  s.position.delivered = 0;
                }
              }
              if (loop && ::lseek(fd, 0, SEEK_SET) == 0) {
                s.Rewind();
                continue;
              }
              WaitForWake(wake, ReplayPace::kEverything);
              return done(0);
            }
          }
          const int64_t dueUs = s.run->startUs + s.schedule.LineTimeUs(s.runPos);
          int64_t reachable = 0;
          int64_t wakeAt = 0;
          bool asFast = false;
          {
            std::lock_guard lock(s.control);
            reachable = s.pace.RecordingAt(NowUs());
            wakeAt = s.pace.WallAt(dueUs);
            asFast = s.pace.Speed() == kReplayAsFast && !s.pace.Paused();
          }
          if (dueUs <= reachable) {
            // Every byte of the run due by now, at once.
            std::size_t take = s.run->bytes.size() - s.runPos;
            if (!asFast) {
              const int64_t ahead = reachable - s.run->startUs;
              const auto dueBytes = static_cast<std::size_t>(
                  static_cast<uint64_t>(ahead) * std::max<uint32_t>(1, s.baud / 10) / 1'000'000 +
                  1);
              take = std::min(take, std::max(dueBytes, s.runPos + 1) - s.runPos);
            }
            take = std::min<std::size_t>(take, static_cast<std::size_t>(n - got));
            std::memcpy(dest + got, s.run->bytes.data() + s.runPos, take);
            s.runPos += take;
            got += static_cast<int>(take);
            {
              std::lock_guard lock(s.control);
              s.position.delivered += take;
              s.position.recordingUs = s.run->startUs + s.schedule.LineTimeUs(s.runPos - 1);
              s.position.notices = s.schedule.Notices();
              s.position.ended = false;
            }
            if (got == n) return done(got);
            continue;
          }
          if (got > 0) return done(got);
          // Nothing due yet: wait for the byte.
          if (WaitForWake(wake, wakeAt)) return done(0);
        }
      });
}

void ReplaySource::CancelRead() {
  s_->guard.Cancel();
}

uint64_t ReplaySource::Generation() const {
  return s_->guard.Generation();
}

}  // namespace gps
