// SPDX-License-Identifier: BSD-2-Clause
#include "core/replay_pace.h"

#include <algorithm>

#include "core/replay_schedule.h"

namespace gps {

ReplayPace::ReplayPace(int64_t nowUs, int speed) : speed_(speed), wallAnchorUs_(nowUs) {}

int64_t ReplayPace::RecordingAt(int64_t nowUs) const {
  if (paused_) return recordingAnchorUs_;
  if (speed_ == kReplayAsFast) return kEverything;
  return recordingAnchorUs_ + std::max<int64_t>(0, nowUs - wallAnchorUs_) * speed_;
}

int64_t ReplayPace::WallAt(int64_t recordingUs) const {
  if (paused_) return kEverything;
  if (speed_ == kReplayAsFast || recordingUs <= recordingAnchorUs_) return wallAnchorUs_;
  // Rounded up, so that at the wall time returned the byte is due.
  return wallAnchorUs_ + (recordingUs - recordingAnchorUs_ + speed_ - 1) / speed_;
}

int64_t ReplayPace::Position(int64_t nowUs, int64_t reachedUs) const {
  const int64_t at = RecordingAt(nowUs);
  return at == kEverything ? reachedUs : at;
}

void ReplayPace::SetSpeed(int64_t nowUs, int speed, int64_t reachedUs) {
  recordingAnchorUs_ = Position(nowUs, reachedUs);
  wallAnchorUs_ = nowUs;
  speed_ = speed;
}

void ReplayPace::Pause(int64_t nowUs, int64_t reachedUs) {
  if (paused_) return;
  recordingAnchorUs_ = Position(nowUs, reachedUs);
  wallAnchorUs_ = nowUs;
  paused_ = true;
}

void ReplayPace::Resume(int64_t nowUs) {
  if (!paused_) return;
  wallAnchorUs_ = nowUs;
  paused_ = false;
}

void ReplayPace::Step(int64_t nowUs, int64_t reachedUs) {
  Pause(nowUs, reachedUs);
  // Up to, not including, the byte a second on: each step its own second.
  recordingAnchorUs_ = std::max(recordingAnchorUs_, reachedUs) + kStepUs - 1;
}

void ReplayPace::Hold(int64_t fromUs, int64_t toUs) {
  if (!paused_ && speed_ != kReplayAsFast) recordingAnchorUs_ = RecordingAt(fromUs);
  wallAnchorUs_ = toUs;
}

void ReplayPace::Restart(int64_t nowUs) {
  recordingAnchorUs_ = 0;
  wallAnchorUs_ = nowUs;
}

}  // namespace gps
