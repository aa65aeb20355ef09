// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The clock of a replay: how far the recording has played at a moment of the wall clock, at
// the speed chosen, paused or stepping. Times in microseconds: the wall clock's as the caller
// reads it (injected, so that tests need no waiting), the recording's from its start.

#include <cstdint>
#include <limits>

namespace gps {

class ReplayPace {
 public:
  static constexpr int64_t kStepUs = 1'000'000;  // "Шаг": one second of the recording
  static constexpr int64_t kEverything = std::numeric_limits<int64_t>::max();

  // Playing from the recording's start at nowUs, at speed (a factor, or kReplayAsFast).
  ReplayPace(int64_t nowUs, int speed);

  // How far the recording has played at nowUs: every byte due by then may be delivered.
  // kEverything at kReplayAsFast while playing.
  int64_t RecordingAt(int64_t nowUs) const;
  // When the recording reaches recordingUs: the wall time to sleep until. kEverything while
  // paused, since no time reaches it then.
  int64_t WallAt(int64_t recordingUs) const;

  // reachedUs: the due time of the last byte delivered, where an as-fast replay stands.
  void SetSpeed(int64_t nowUs, int speed, int64_t reachedUs);
  void Pause(int64_t nowUs, int64_t reachedUs);
  void Resume(int64_t nowUs);
  // Pauses, then lets one more second of the recording play at once.
  void Step(int64_t nowUs, int64_t reachedUs);
  // The wall time from fromUs to toUs does not count: the reader was away (paused) then.
  void Hold(int64_t fromUs, int64_t toUs);
  // Back to the recording's start (a loop), playing on from nowUs as before.
  void Restart(int64_t nowUs);

  int Speed() const { return speed_; }
  bool Paused() const { return paused_; }

 private:
  // Where the recording stands at nowUs, with an as-fast replay at reachedUs.
  int64_t Position(int64_t nowUs, int64_t reachedUs) const;

  int speed_;
  bool paused_ = false;
  int64_t wallAnchorUs_;
  int64_t recordingAnchorUs_ = 0;  // reached at wallAnchor; all of it while paused
};

}  // namespace gps
