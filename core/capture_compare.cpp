// SPDX-License-Identifier: BSD-2-Clause
#include "core/capture_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <set>
#include <span>

#include "core/nmea_values.h"
#include "core/sentence_checks.h"

namespace gps {
namespace {

// Turns the NMEA sentences of a capture into epochs, one for each new time of day, and sets two
// such lists side by side. Bytes pass through AddBytes, which holds back an unfinished sentence,
// to Add, where a new time closes the open epoch and starts the next. Finish has to come last,
// because it completes the last sentence and the last epoch. CompareCaptures then walks both lists
// once by utcMs and collects the signal and position differences, which the two formatters write
// out as plain text or JSON.
constexpr int64_t kDayMs = 86400000;

// Milliseconds since midnight, with anything finer than a millisecond cut off: 12:34:56.789 gives
// ((12 * 60 + 34) * 60 + 56) * 1000 + 789 = 45296789. A field that does not parse gives nullopt,
// which Add takes as no time at all.
std::optional<int64_t> TimeOfDayMs(std::string_view field) {
  nmea::TimeOfDay t;
  if (!nmea::ParseTimeTo(field, t)) return std::nullopt;
  return ((int64_t{t.hour} * 60 + t.minute) * 60 + t.second) * 1000 + t.microsecond / 1000;
}

std::string IdOf(GnssSystem system, int prn) {
  return std::string(1, SystemLetter(system)) + std::to_string(prn);
}

std::string Fixed(double v, int decimals) {
  char buffer[64];
  // snprintf never writes past the buffer; a longer number would be cut to 63 characters.
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

std::string Optional(const std::optional<double>& v, int decimals, std::string_view none) {
  return v ? Fixed(*v, decimals) : std::string(none);
}

// Seconds from a side's first epoch to its first fix.
CaptureSide SideOf(const std::vector<CompareEpoch>& epochs) {
  CaptureSide side;
  side.epochs = epochs.size();
  for (const CompareEpoch& e : epochs) {
    if (!e.fix) continue;
    ++side.fixEpochs;
    // Set once, at the first fix. A fix in the very first epoch gives 0.0, which differs from the
    // empty value of a side that never had one.
    if (!side.ttffS) side.ttffS = static_cast<double>(e.utcMs - epochs.front().utcMs) / 1000.0;
  }
  return side;
}

}  // namespace

// The walk stops at a sentence whose end has not arrived, and the bytes from there on stay in
// pending_ for the next call. The erase must follow the walk, since the walk reads pending_ in
// place.
void CompareEpochReader::AddBytes(std::string_view bytes) {
  pending_.append(bytes);
  const auto* data = reinterpret_cast<const uint8_t*>(pending_.data());
  const nmea::WalkPoint stop = nmea::ForEachParsedSentenceFrom(
      std::span(data, pending_.size()), {}, false, nmea::Split::Fields, scratch_,
      [this](const nmea::SentenceSpan&, const nmea::Sentence* s) {
        if (s != nullptr) Add(*s);
        return true;
      });
  pending_.erase(0, stop.offset);
}

void CompareEpochReader::Add(const nmea::Sentence& s) {
  // A sentence without a checksum is let through; only a wrong one is rejected, so a garbled time
  // cannot open a false epoch.
  if (s.checksum == nmea::ChecksumState::Bad || s.Proprietary()) return;
  const std::string_view type = s.type;
  std::size_t timeField = 0;
  // GGA, RMC, GNS and ZDA carry the time in their first field, GLL in its fifth. Other sentences,
  // such as GSV, have none here and count towards the epoch already open.
  if (type == "GGA" || type == "RMC" || type == "GNS" || type == "ZDA") timeField = 1;
  if (type == "GLL") timeField = 5;
  if (timeField != 0) {
    // This must run before sky_.Add: Enter may close the previous epoch, which takes its
    // satellites from sky_ as they stood before this sentence.
    if (const auto t = TimeOfDayMs(s.Field(timeField))) Enter(*t);
  }
  sky_.Add(s);
  // Before the first time is known there is no epoch to hold a fix, but the satellites above have
  // already been noted.
  if (!open_) return;
  if (type == "GGA") {
    const auto quality = nmea::ParseInt(s.Field(6));
    // Once a GGA is seen this holds a value, true or false, and Close then ignores the RMC.
    // Qualities outside 1 to 5, or an unreadable one, count as no fix.
    ggaFix_ = quality && *quality >= 1 && *quality <= 5;
    const auto lat = nmea::ParseLatitude(s.Field(2), s.Field(3));
    const auto lon = nmea::ParseLongitude(s.Field(4), s.Field(5));
    if (lat && lon) ggaPosition_ = {{*lat, *lon}};
  } else if (type == "RMC" && s.Field(2) == "A") {
    const auto lat = nmea::ParseLatitude(s.Field(3), s.Field(4));
    const auto lon = nmea::ParseLongitude(s.Field(5), s.Field(6));
    if (lat && lon) {
      otherFix_ = true;
      otherPosition_ = {{*lat, *lon}};
    }
  }
}

void CompareEpochReader::Enter(int64_t timeOfDayMs) {
  // Sentences of one second repeat its time, and they all share the open epoch.
  if (open_ && timeOfDayMs == timeOfDayMs_) return;
  // Close reads timeOfDayMs_ and midnights_, so both must still belong to the old epoch here. At
  // midnight, 86399000 followed by 0 passes the test below (0 < 43199000); the new epoch then gets
  // utcMs 86400000 and the list keeps rising.
  Close();
  // Back by more than half a day: past midnight.
  if (lastTimeOfDayMs_ >= 0 && timeOfDayMs < lastTimeOfDayMs_ - kDayMs / 2) ++midnights_;
  lastTimeOfDayMs_ = timeOfDayMs;
  open_ = true;
  timeOfDayMs_ = timeOfDayMs;
}

void CompareEpochReader::Close() {
  if (!open_) return;
  CompareEpoch e;
  e.utcMs = timeOfDayMs_ + midnights_ * kDayMs;
  // The GGA decides the fix where there is one; without it an RMC with a valid position.
  const bool fix = ggaFix_ ? *ggaFix_ : otherFix_;
  // The position comes from the same source as the fix, so a GGA without a fix is not paired with
  // an RMC position.
  const auto& position = ggaFix_ ? ggaPosition_ : otherPosition_;
  // A fix whose coordinates could not be read counts as no fix, and so lowers the availability.
  if (fix && position) {
    e.fix = true;
    e.latitude = position->first;
    e.longitude = position->second;
  }
  for (const SkySatellite& sat : sky_.View().satellites) {
    // A satellite without a signal strength is left out and so counts as not heard in this epoch.
    if (sat.snr) e.cnr.push_back({{sat.system, sat.prn}, *sat.snr});
  }
  epochs_.push_back(std::move(e));
  open_ = false;
  // Fix and position start empty for each epoch, or an old fix would leak into a second without
  // one. sky_ is not reset here.
  ggaFix_.reset();
  ggaPosition_.reset();
  otherPosition_.reset();
  otherFix_ = false;
}

std::vector<CompareEpoch> CompareEpochReader::Finish() {
  // The line end completes a last sentence that the capture left without one; Close then stores
  // the epoch that no later time will close.
  AddBytes("\n");
  Close();
  return std::move(epochs_);
}

CaptureComparison CompareCaptures(const std::vector<CompareEpoch>& a,
                                  const std::vector<CompareEpoch>& b) {
  CaptureComparison c;
  c.a = SideOf(a);
  c.b = SideOf(b);
  using Id = std::pair<GnssSystem, int>;
  // These sets cover every epoch, not just the common ones. A satellite both sides heard, but
  // never in the same epoch, therefore appears neither in common nor in onlyA or onlyB.
  std::set<Id> heardA, heardB;
  for (const CompareEpoch& e : a) {
    for (const auto& [id, cnr] : e.cnr) heardA.insert(id);
  }
  for (const CompareEpoch& e : b) {
    for (const auto& [id, cnr] : e.cnr) heardB.insert(id);
  }
  std::map<Id, SatelliteComparison> common;
  double distanceSum = 0, northSum = 0, eastSum = 0;
  // Both are in time order: walk them side by side.
  std::size_t j = 0;
  for (const CompareEpoch& ea : a) {
    while (j < b.size() && b[j].utcMs < ea.utcMs) ++j;
    // Everything left in a is later than all of b, so no further match is possible.
    if (j == b.size()) break;
    const CompareEpoch& eb = b[j];
    // b[j] is later than ea here; j stays put, because b[j] may match the next epoch of a.
    if (eb.utcMs != ea.utcMs) continue;
    ++c.commonEpochs;
    for (const auto& [id, cnr] : ea.cnr) {
      // The binary search relies on cnr being sorted by system and number.
      const auto other = std::lower_bound(
          eb.cnr.begin(), eb.cnr.end(), id,
          [](const std::pair<Id, int>& x, const Id& key) { return x.first < key; });
      if (other == eb.cnr.end() || other->first != id) continue;
      // The entry is created together with its first difference, so the mean below never divides
      // by zero.
      SatelliteComparison& s = common[id];
      s.difference.push_back({ea.utcMs, static_cast<double>(cnr - other->second)});
    }
    if (ea.fix && eb.fix) {
      const double rad = std::numbers::pi / 180.0;
      // Treats the small area between the fixes as flat: 0.00001 degrees of latitude is about 1.11
      // m. The same step in longitude shrinks with the cosine of the mean latitude, to about 0.56
      // m at 60 degrees.
      const double north = (ea.latitude - eb.latitude) * rad * kMeanEarthRadiusM;
      const double east = (ea.longitude - eb.longitude) * rad * kMeanEarthRadiusM *
                          std::cos((ea.latitude + eb.latitude) / 2 * rad);
      const double distance = std::hypot(north, east);
      ++c.positionEpochs;
      distanceSum += distance;
      northSum += north;
      eastSum += east;
      c.positionDifference.push_back({ea.utcMs, distance});
    }
  }
  // The map iterates by system, then number, which gives c.common its order.
  for (auto& [id, s] : common) {
    s.system = id.first;
    s.prn = id.second;
    s.id = IdOf(id.first, id.second);
    s.epochs = s.difference.size();
    double sum = 0;
    for (const auto& [t, d] : s.difference) sum += d;
    s.meanDifferenceDb = sum / static_cast<double>(s.epochs);
    c.common.push_back(std::move(s));
  }
  for (const Id& id : heardA) {
    if (!heardB.contains(id)) c.onlyA.push_back(IdOf(id.first, id.second));
  }
  for (const Id& id : heardB) {
    if (!heardA.contains(id)) c.onlyB.push_back(IdOf(id.first, id.second));
  }
  if (c.positionEpochs > 0) {
    const auto n = static_cast<double>(c.positionEpochs);
    // The mean distance has no sign while the offsets do: fixes 3 m north and then 3 m south of B
    // give a mean distance of 3 but a mean north of 0. Scatter and a steady shift can thus be told
    // apart.
    c.positionDifferenceMeanM = distanceSum / n;
    c.meanNorthM = northSum / n;
    c.meanEastM = eastSum / n;
  }
  return c;
}

std::string ComparisonText(const CaptureComparison& c, std::string_view nameA,
                           std::string_view nameB) {
  std::string out;
  out += "a " + std::string(nameA) + "\n";
  out += "b " + std::string(nameB) + "\n";
  out += "epochs a " + std::to_string(c.a.epochs) + " b " + std::to_string(c.b.epochs) +
         " common " + std::to_string(c.commonEpochs) + "\n";
  out += "ttff_s a " + Optional(c.a.ttffS, 1, "never") + " b " + Optional(c.b.ttffS, 1, "never") +
         "\n";
  out += "availability_percent a " + Fixed(c.a.AvailabilityPercent(), 1) + " b " +
         Fixed(c.b.AvailabilityPercent(), 1) + "\n";
  out += "position_epochs " + std::to_string(c.positionEpochs) + "\n";
  out += "position_difference_mean_m " + Optional(c.positionDifferenceMeanM, 2, "none") + "\n";
  // The offsets are plain zeros when no epoch had both fixes, so the line is left out rather than
  // showing a false perfect match.
  if (c.positionDifferenceMeanM) {
    out += "position_offset_mean_m north " + Fixed(c.meanNorthM, 2) + " east " +
           Fixed(c.meanEastM, 2) + "\n";
  }
  for (const SatelliteComparison& s : c.common) {
    out += "common " + s.id + " epochs " + std::to_string(s.epochs) + " mean_cnr_difference_db " +
           Fixed(s.meanDifferenceDb, 1) + "\n";
  }
  for (const std::string& id : c.onlyA) out += "only_a " + id + "\n";
  for (const std::string& id : c.onlyB) out += "only_b " + id + "\n";
  return out;
}

std::string ComparisonJson(const CaptureComparison& c, std::string_view nameA,
                           std::string_view nameB) {
  // An absent value becomes a bare null, not a quoted word, so that the field is either a number
  // or null.
  auto number = [](const std::optional<double>& v, int decimals) {
    return v ? Fixed(*v, decimals) : std::string("null");
  };
  auto ids = [](const std::vector<std::string>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
      out += (i == 0 ? "" : ", ") + nmea::JsonString(list[i]);
    }
    return out + "]";
  };
  std::string out = "{\"a\": " + nmea::JsonString(nameA) + ", \"b\": " + nmea::JsonString(nameB);
  out += ",\n \"epochs\": {\"a\": " + std::to_string(c.a.epochs) +
         ", \"b\": " + std::to_string(c.b.epochs) +
         ", \"common\": " + std::to_string(c.commonEpochs) + "}";
  out +=
      ",\n \"ttff_s\": {\"a\": " + number(c.a.ttffS, 1) + ", \"b\": " + number(c.b.ttffS, 1) + "}";
  out += ",\n \"availability_percent\": {\"a\": " + Fixed(c.a.AvailabilityPercent(), 1) +
         ", \"b\": " + Fixed(c.b.AvailabilityPercent(), 1) + "}";
  out += ",\n \"position_epochs\": " + std::to_string(c.positionEpochs);
  out += ",\n \"position_difference_mean_m\": " + number(c.positionDifferenceMeanM, 3);
  out += ",\n \"position_offset_mean_m\": ";
  out += c.positionDifferenceMeanM ? "{\"north\": " + Fixed(c.meanNorthM, 3) +
                                         ", \"east\": " + Fixed(c.meanEastM, 3) + "}"
                                   : std::string("null");
  out += ",\n \"common\": [";
  for (std::size_t i = 0; i < c.common.size(); ++i) {
    const SatelliteComparison& s = c.common[i];
    out += std::string(i == 0 ? "\n  " : ",\n  ") + "{\"id\": " + nmea::JsonString(s.id) +
           ", \"epochs\": " + std::to_string(s.epochs) +
           ", \"mean_cnr_difference_db\": " + Fixed(s.meanDifferenceDb, 2) + "}";
  }
  // An empty list closes on the same line as [], a filled one on a line of its own.
  out += c.common.empty() ? "]" : "\n ]";
  out += ",\n \"only_a\": " + ids(c.onlyA);
  out += ",\n \"only_b\": " + ids(c.onlyB);
  out += "}\n";
  return out;
}

}  // namespace gps
