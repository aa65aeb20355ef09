// SPDX-License-Identifier: BSD-2-Clause
#include "core/fix_track.h"

#include <span>

#include "core/nmea_sentence.h"
#include "core/nmea_values.h"
#include "core/utc_text.h"

namespace gps {
namespace {

constexpr int64_t kDayMs = 24 * 60 * 60 * 1000;
constexpr int64_t kHalfDayUs = int64_t{12} * 60 * 60 * 1000 * 1000;
constexpr int64_t kDayUs = kDayMs * 1000;
constexpr int64_t kLongestStillUs = kLongestStillMs * 1000;
// Receivers send the times of one epoch to different precisions (a GLL's 12:08:27.523 before
// the GGA's 12:08:27.52) and nudge their clock by parts of a second: no jump of time.
constexpr int64_t kLargestNudgeBackUs = 1000 * 1000;
constexpr double kKnotMps = 1852.0 / 3600.0;

std::optional<int64_t> TimeUs(std::string_view field) {
  const auto time = nmea::ParseTime(field);
  if (!time) return std::nullopt;
  return ((int64_t{time->hour} * 60 + time->minute) * 60 + time->second) * 1000000 +
         time->microsecond;
}

std::optional<int32_t> DayOf(const std::optional<nmea::Date>& date) {
  if (!date) return std::nullopt;
  return DayNumber(date->year, date->month, date->day);
}

// A height field with its unit field: metres only.
std::optional<double> Metres(std::string_view value, std::string_view unit) {
  if (unit != "M" && !(unit.empty() && !value.empty())) return std::nullopt;
  return nmea::ParseNumber(value);
}

}  // namespace

FixTrackBuilder::FixTrackBuilder(FixTrackOptions options) : options_(std::move(options)) {}

void FixTrackBuilder::Add(std::string_view bytes) {
  // The bytes are read where they lie; only a sentence not yet ended waits in pending_.
  std::string_view text = bytes;
  if (!pending_.empty()) {
    pending_.append(bytes);
    text = pending_;
  }
  const nmea::WalkPoint stop = Walk(text, false);
  if (pending_.empty()) {
    pending_.assign(text.substr(stop.offset));
  } else {
    pending_.erase(0, stop.offset);
  }
}

nmea::WalkPoint FixTrackBuilder::Walk(std::string_view text, bool final) {
  const auto* data = reinterpret_cast<const uint8_t*>(text.data());
  return nmea::ForEachParsedSentenceFrom(
      std::span(data, text.size()), {}, final, nmea::Split::Fields, scratch_,
      [this](const nmea::SentenceSpan&, const nmea::Sentence* s) {
        if (s != nullptr) AddSentence(*s);
        return true;
      });
}

FixTrack FixTrackBuilder::Finish() {
  Walk(pending_, true);
  pending_.clear();
  CloseEpoch();

  // Each fix takes the date of the nearest dated sentence of its stretch of time, before or
  // after it, moved by the midnights between them; a tie goes to the one before. Stretches
  // only grow along the capture, so the nearest anchors on either side are the only ones of
  // the fix's stretch that can be nearest.
  track_.dated = !track_.fixes.empty();
  std::size_t next = 0;  // first anchor after the fix, or anchors_.size()
  for (std::size_t i = 0; i < track_.fixes.size(); ++i) {
    Fix& fix = track_.fixes[i];
    const std::size_t at = fixTimed_[i];
    while (next < anchors_.size() && anchors_[next].timed <= at) ++next;
    const DateAnchor* nearest = nullptr;
    if (next > 0 && anchors_[next - 1].stretch == fix.stretch) nearest = &anchors_[next - 1];
    if (next < anchors_.size() && anchors_[next].stretch == fix.stretch &&
        (!nearest || anchors_[next].timed - at < at - nearest->timed)) {
      nearest = &anchors_[next];
    }
    if (nearest) {
      fix.day = nearest->base + fix.midnightsBefore;
    } else {
      track_.dated = false;
    }
  }
  return std::move(track_);
}

void FixTrackBuilder::AddSentence(const nmea::Sentence& s) {
  if (s.Proprietary()) return;
  if (!options_.talker.empty() && s.talker != options_.talker) return;
  if (s.checksum == nmea::ChecksumState::Bad) {
    if (s.type == "GGA") ++track_.skipped;
    return;
  }
  const auto time = TimeUs(s.Field(1));
  if (s.type == "GGA") {
    if (time) EnterTime(*time);
    AddFix(s, time.value_or(-1));
  } else if (s.type == "RMC") {
    if (!time) return;
    EnterTime(*time);
    if (s.Field(2) != "A") return;  // a void RMC's date and motion are the receiver's guesses
    if (!epoch_->speedMps) {
      if (const auto knots = nmea::ParseNumber(s.Field(7))) epoch_->speedMps = *knots * kKnotMps;
    }
    if (!epoch_->courseDeg) epoch_->courseDeg = nmea::ParseNumber(s.Field(8));
    if (const auto day = DayOf(nmea::ParseDate(s.Field(9)))) AddDate(*day);
  } else if (s.type == "ZDA") {
    if (!time) return;
    EnterTime(*time);
    if (const auto day = DayOf(nmea::ParseDayMonthYear(s.Field(2), s.Field(3), s.Field(4)))) {
      AddDate(*day);
    }
  } else if (s.type == "GNS") {
    if (time) EnterTime(*time);
  } else if (s.type == "GLL") {
    if (const auto gllTime = TimeUs(s.Field(5))) EnterTime(*gllTime);
  } else if (s.type == "VTG" && epoch_) {
    // NMEA 2.3 marks its values with unit letters; older receivers send four bare numbers.
    const bool marked = s.Field(2) == "T";
    const auto course = nmea::ParseNumber(s.Field(1));
    const auto kmh = nmea::ParseNumber(s.Field(marked ? 7 : 4));
    const auto knots = nmea::ParseNumber(s.Field(marked ? 5 : 3));
    if (!epoch_->courseDeg) epoch_->courseDeg = course;
    if (!epoch_->speedMps && kmh) epoch_->speedMps = *kmh / 3.6;
    if (!epoch_->speedMps && knots) epoch_->speedMps = *knots * kKnotMps;
  } else if (s.type == "GSA" && epoch_ && !epoch_->mode) {
    const auto mode = nmea::ParseInt(s.Field(2));
    if (mode == 2 || mode == 3) epoch_->mode = mode;
  }
}

void FixTrackBuilder::EnterTime(int64_t timeUs) {
  if (epoch_ && epoch_->timeUs == timeUs) {
    ++timed_;
    return;
  }
  if (epoch_) {
    const int64_t step = timeUs - epoch_->timeUs;
    if (step < -kHalfDayUs) ++midnights_;
    const bool continues =
        step >= -kLargestNudgeBackUs ? step <= kLongestStillUs : step + kDayUs <= kLongestStillUs;
    if (!continues) ++stretch_;
  }
  CloseEpoch();
  epoch_ = Epoch{};
  epoch_->timeUs = timeUs;
  ++timed_;
}

void FixTrackBuilder::CloseEpoch() {
  if (!epoch_ || !epoch_->fix) return;
  Fix& fix = track_.fixes[*epoch_->fix];
  fix.speedMps = epoch_->speedMps;
  fix.courseDeg = epoch_->courseDeg;
  fix.threeD = epoch_->mode;
}

// GGA: 1 time, 2-3 latitude, 4-5 longitude, 6 quality, 7 satellites, 8 HDOP, 9-10 altitude,
// 11-12 geoid separation, 13 age of differential data, 14 station.
void FixTrackBuilder::AddFix(const nmea::Sentence& gga, int64_t timeUs) {
  const auto latitude = nmea::ParseLatitude(gga.Field(2), gga.Field(3));
  const auto longitude = nmea::ParseLongitude(gga.Field(4), gga.Field(5));
  // Some receivers leave the quality empty beside a good position: that fix is kept.
  const auto quality = nmea::ParseInt(gga.Field(6));
  const bool badQuality = quality ? *quality < 1 || *quality > 8 : !gga.Field(6).empty();
  if (timeUs < 0 || !latitude || !longitude || badQuality) {
    ++track_.skipped;
    return;
  }
  if (epoch_->fix) return;  // another talker's report of the same fix
  Fix fix;
  fix.latitude = *latitude;
  fix.longitude = *longitude;
  fix.quality = quality;
  fix.satellites = nmea::ParseInt(gga.Field(7));
  fix.hdop = nmea::ParseNumber(gga.Field(8));
  fix.altitude = Metres(gga.Field(9), gga.Field(10));
  fix.geoidSeparation = Metres(gga.Field(11), gga.Field(12));
  fix.dgpsAge = nmea::ParseNumber(gga.Field(13));
  fix.timeOfDayMs = timeUs / 1000;
  fix.midnightsBefore = midnights_;
  fix.stretch = stretch_;
  fix.talker = std::string(gga.talker);
  epoch_->fix = track_.fixes.size();
  track_.fixes.push_back(std::move(fix));
  fixTimed_.push_back(timed_);
}

void FixTrackBuilder::AddDate(int32_t day) {
  anchors_.push_back({timed_, day - midnights_, stretch_});
}

FixTrack BuildFixTrack(std::string_view capture, FixTrackOptions options) {
  FixTrackBuilder builder(std::move(options));
  builder.Add(capture);
  return builder.Finish();
}

void DateUndatedFixes(FixTrack& track, int32_t firstDay) {
  if (track.fixes.empty()) return;
  const int32_t first = track.fixes.front().midnightsBefore;
  for (Fix& fix : track.fixes) {
    if (!fix.day) fix.day = firstDay + fix.midnightsBefore - first;
  }
  track.dated = true;
}

bool BreaksBetween(const Fix& before, const Fix& fix) {
  if (fix.stretch != before.stretch) return true;
  const int64_t step = (int64_t{fix.midnightsBefore} - before.midnightsBefore) * kDayMs +
                       fix.timeOfDayMs - before.timeOfDayMs;
  return step > kLongestStillMs;
}

int64_t UtcMillis(const Fix& fix) {
  return int64_t{fix.day.value_or(0)} * kDayMs + fix.timeOfDayMs;
}

}  // namespace gps
