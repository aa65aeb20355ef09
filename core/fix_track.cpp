// SPDX-License-Identifier: BSD-2-Clause
#include "core/fix_track.h"

#include <algorithm>
#include <cstring>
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

// A waiting fix as bytes in the spill: its values, which optionals hold one, its talker.
struct FixRecord {
  double latitude, longitude;
  double values[6];    // altitude, geoid separation, HDOP, DGPS age, speed, course
  int32_t numbers[3];  // quality, satellites, GSA mode
  int64_t timeOfDayMs;
  uint64_t timed;
  int32_t midnightsBefore, stretch;
  uint16_t present;  // bit k: values[k] (0 to 5), numbers[k - 6] (6 to 8)
  uint8_t talkerSize;
  char talker[13];
};

std::string RecordOf(const Fix& fix, std::size_t timed) {
  FixRecord r{};
  r.latitude = fix.latitude;
  r.longitude = fix.longitude;
  const std::optional<double>* values[] = {&fix.altitude, &fix.geoidSeparation, &fix.hdop,
                                           &fix.dgpsAge,  &fix.speedMps,        &fix.courseDeg};
  for (int k = 0; k < 6; ++k) {
    if (*values[k]) {
      r.values[k] = **values[k];
      r.present = static_cast<uint16_t>(r.present | (1u << k));
    }
  }
  const std::optional<int>* numbers[] = {&fix.quality, &fix.satellites, &fix.threeD};
  for (int k = 0; k < 3; ++k) {
    if (*numbers[k]) {
      r.numbers[k] = **numbers[k];
      r.present = static_cast<uint16_t>(r.present | (1u << (6 + k)));
    }
  }
  r.timeOfDayMs = fix.timeOfDayMs;
  r.timed = timed;
  r.midnightsBefore = fix.midnightsBefore;
  r.stretch = fix.stretch;
  r.talkerSize = static_cast<uint8_t>(std::min(fix.talker.size(), sizeof r.talker));
  std::memcpy(r.talker, fix.talker.data(), r.talkerSize);
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

Fix FixOf(const FixRecord& r, std::size_t& timed) {
  Fix fix;
  fix.latitude = r.latitude;
  fix.longitude = r.longitude;
  std::optional<double>* values[] = {&fix.altitude, &fix.geoidSeparation, &fix.hdop,
                                     &fix.dgpsAge,  &fix.speedMps,        &fix.courseDeg};
  for (int k = 0; k < 6; ++k) {
    if (r.present & (1u << k)) *values[k] = r.values[k];
  }
  std::optional<int>* numbers[] = {&fix.quality, &fix.satellites, &fix.threeD};
  for (int k = 0; k < 3; ++k) {
    if (r.present & (1u << (6 + k))) *numbers[k] = r.numbers[k];
  }
  fix.timeOfDayMs = r.timeOfDayMs;
  timed = static_cast<std::size_t>(r.timed);
  fix.midnightsBefore = r.midnightsBefore;
  fix.stretch = r.stretch;
  fix.talker.assign(r.talker, r.talkerSize);
  return fix;
}

// Waiting fixes kept in memory before the oldest go to the spill.
constexpr std::size_t kWaitingInMemory = 4096;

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
  epoch_.reset();
  Settle(nullptr);
  HandOver();
  track_.dated = fixesBefore_ > 0 && !undated_;
  return std::move(track_);
}

const FixTrackBuilder::DateAnchor* FixTrackBuilder::Nearest(const Fix& fix, std::size_t timed,
                                                            const DateAnchor* next) const {
  const DateAnchor* nearest = nullptr;
  if (lastAnchor_ && lastAnchor_->stretch == fix.stretch) nearest = &*lastAnchor_;
  if (next && next->stretch == fix.stretch &&
      (!nearest || next->timed - timed < timed - nearest->timed)) {
    nearest = next;
  }
  return nearest;
}

void FixTrackBuilder::Settle(const DateAnchor* next) {
  // Each fix takes the date of the nearest dated sentence of its stretch of time, before or
  // after it, moved by the midnights between them. Every waiting fix lies after the last
  // anchor, and next is the first anchor after it: no other anchor of its stretch is nearer.
  SettleSpilled(next);
  for (Waiting& w : waiting_) {
    if (w.settled || (next && next->timed <= w.timed)) continue;
    if (const DateAnchor* nearest = Nearest(w.fix, w.timed, next)) {
      w.fix.day = nearest->base + w.fix.midnightsBefore;
    } else {
      undated_ = true;
    }
    w.settled = true;
  }
}

void FixTrackBuilder::Spill() {
  if (!options_.settled) return;
  // The newest fix, whose epoch may not have ended, always stays in memory.
  while (waiting_.size() > kWaitingInMemory && !waiting_.front().settled) {
    spilled_.Append(RecordOf(waiting_.front().fix, waiting_.front().timed));
    waiting_.pop_front();
    ++spilledCount_;
    ++fixesBefore_;
  }
}

void FixTrackBuilder::SettleSpilled(const DateAnchor* next) {
  if (spilledCount_ == 0) return;
  // Every spilled fix is older than any anchor to come: each is settled and handed over now.
  std::string partial;
  spilled_.CopyTo([&](std::string_view bytes) {
    partial.append(bytes);
    std::size_t at = 0;
    for (; at + sizeof(FixRecord) <= partial.size(); at += sizeof(FixRecord)) {
      FixRecord r;
      std::memcpy(&r, partial.data() + at, sizeof r);
      std::size_t timed = 0;
      Fix fix = FixOf(r, timed);
      if (const DateAnchor* nearest = Nearest(fix, timed, next)) {
        fix.day = nearest->base + fix.midnightsBefore;
      } else {
        undated_ = true;
      }
      options_.settled(std::move(fix));
    }
    partial.erase(0, at);
    return true;
  });
  // A spill that failed loses fixes: the track is not whole, and says so by its dates.
  if (spilled_.Failed()) undated_ = true;
  spilled_.Clear();
  spilledCount_ = 0;
}

void FixTrackBuilder::HandOver() {
  while (!waiting_.empty() && waiting_.front().settled &&
         !(epoch_ && epoch_->fix == fixesBefore_)) {
    if (discard_ > 0) {
      --discard_;
    } else if (options_.settled) {
      options_.settled(std::move(waiting_.front().fix));
    } else {
      track_.fixes.push_back(std::move(waiting_.front().fix));
    }
    waiting_.pop_front();
    ++fixesBefore_;
  }
}

void FixTrackBuilder::DropOldest(std::size_t fixes, int skipped) {
  track_.skipped -= std::min(skipped, track_.skipped);
  const std::size_t handed = std::min(fixes, track_.fixes.size());
  track_.fixes.erase(track_.fixes.begin(),
                     track_.fixes.begin() + static_cast<std::ptrdiff_t>(handed));
  discard_ += fixes - handed;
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
    if (!continues) {
      // No later date can be of the stretch that ends here.
      Settle(nullptr);
      ++stretch_;
    }
  }
  CloseEpoch();
  epoch_ = Epoch{};
  epoch_->timeUs = timeUs;
  ++timed_;
}

void FixTrackBuilder::CloseEpoch() {
  if (!epoch_ || !epoch_->fix) return;
  Fix& fix = waiting_[*epoch_->fix - fixesBefore_].fix;
  fix.speedMps = epoch_->speedMps;
  fix.courseDeg = epoch_->courseDeg;
  fix.threeD = epoch_->mode;
  epoch_->fix.reset();
  HandOver();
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
  epoch_->fix = fixesBefore_ + waiting_.size();
  waiting_.push_back({std::move(fix), timed_, false});
  Spill();
}

void FixTrackBuilder::AddDate(int32_t day) {
  const DateAnchor anchor{timed_, day - midnights_, stretch_};
  Settle(&anchor);
  lastAnchor_ = anchor;
  HandOver();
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
