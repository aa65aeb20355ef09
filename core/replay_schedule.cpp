// SPDX-License-Identifier: BSD-2-Clause
#include "core/replay_schedule.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/nmea_values.h"

namespace gps {

namespace {

constexpr int64_t kDayUs = int64_t{86400} * 1'000'000;

// The data field that holds the UTC time of day in the sentences that carry one.
int TimeField(std::string_view type) {
  if (type == "GGA" || type == "RMC" || type == "GNS" || type == "ZDA") return 1;
  if (type == "GLL") return 5;
  return 0;
}

}  // namespace

ReplaySchedule::ReplaySchedule(int baud) : bytesPerSecond_(std::max(1, baud / 10)) {}

void ReplaySchedule::Add(std::span<const uint8_t> piece) {
  Compact();
  held_.insert(held_.end(), piece.begin(), piece.end());
}

void ReplaySchedule::Finish() {
  final_ = true;
}

void ReplaySchedule::Compact() {
  held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(pos_));
  pos_ = 0;
}

int64_t ReplaySchedule::LineTimeUs(uint64_t n) const {
  return static_cast<int64_t>(n * 1'000'000 / static_cast<uint64_t>(bytesPerSecond_));
}

int64_t ReplaySchedule::LineUs() const {
  return lineBaseUs_ + LineTimeUs(lineBytes_);
}

int64_t ReplaySchedule::StartOfTimed(int64_t timeOfDayUs) {
  const int64_t line = LineUs();
  if (!anchored_) {
    anchored_ = true;
    shiftUs_ = line - timeOfDayUs;
    lastTimeUs_ = timeOfDayUs;
    standSinceUs_ = line;
    return line;
  }
  // Times of day: one that falls more than half a day back crossed midnight.
  int64_t t = timeOfDayUs + (lastTimeUs_ / kDayUs) * kDayUs;
  if (t < lastTimeUs_ - kDayUs / 2) t += kDayUs;
  if (t > lastTimeUs_ + kDayUs / 2) t -= kDayUs;
  const int64_t step = t - lastTimeUs_;
  if (step == 0) {
    if (line - standSinceUs_ > kLongestStandUs) notices_ |= unsigned(ReplayNotice::TimeStands);
    return line;
  }
  if (step < 0 || step > kLongestSilenceUs) {
    notices_ |= unsigned(step < 0 ? ReplayNotice::TimeWentBack : ReplayNotice::LongSilence);
    shiftUs_ = line - t;
  }
  lastTimeUs_ = t;
  standSinceUs_ = line;
  // A line too slow for the recording falls behind its times; it never goes back in time.
  return std::max(t + shiftUs_, line);
}

std::optional<ReplayRun> ReplaySchedule::Next() {
  if (pos_ == held_.size()) return std::nullopt;
  const std::span<const uint8_t> rest(held_.data() + pos_, held_.size() - pos_);

  // The run goes from pos_ up to the next sentence that carries a time; when that sentence
  // is not yet whole, up to its lead, and it waits for more bytes unless it is too long to be
  // one.
  std::size_t end = rest.size();
  bool timedStart = false;
  int64_t timeOfDay = 0;
  bool wait = false;
  nmea::ForEachParsedSentenceFrom(
      rest, {}, final_, nmea::Split::Fields, scratch_,
      [&](const nmea::SentenceSpan& span, const nmea::Sentence* s) {
        if (s == nullptr || s->Proprietary() || s->checksum == nmea::ChecksumState::Bad) {
          return true;
        }
        const int field = TimeField(s->type);
        nmea::TimeOfDay t;
        if (field == 0 || !nmea::ParseTimeTo(s->Field(field), t)) return true;
        if (span.offset == 0) {
          timedStart = true;
          timeOfDay = static_cast<int64_t>(t.hour * 3600 + t.minute * 60 + t.second) * 1'000'000 +
                      t.microsecond;
          return true;
        }
        end = span.offset;
        return false;
      });
  if (!final_ && end == rest.size()) {
    // The walk left out a sentence that reaches the end of the bytes: its lead may start a
    // timed sentence still to be completed.
    std::size_t lead = rest.size();
    for (std::size_t i = rest.size(); i > 0; --i) {
      const uint8_t c = rest[i - 1];
      if (c == '$' || c == '!') {
        lead = i - 1;
        break;
      }
      if (c == '\r' || c == '\n') break;
    }
    if (lead < rest.size() && rest.size() - lead <= kLongestHeld) {
      if (lead == 0) {
        wait = true;
      } else {
        end = lead;
      }
    }
  }
  if (wait) return std::nullopt;

  // Untimed runs go on from the same base, so that rounding never adds up.
  const int64_t start = timedStart ? StartOfTimed(timeOfDay) : LineUs();
  if (timedStart) {
    lineBaseUs_ = start;
    lineBytes_ = 0;
  }
  lineBytes_ += end;
  const ReplayRun run{rest.first(end), start};
  pos_ += end;
  return run;
}

std::optional<int> ParseReplaySpeed(std::string_view text) {
  if (text == "max") return kReplayAsFast;
  for (const int speed : {1, 2, 5, 10, 20}) {
    if (text == std::to_string(speed)) return speed;
  }
  return std::nullopt;
}

}  // namespace gps
