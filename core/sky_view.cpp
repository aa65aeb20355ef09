// SPDX-License-Identifier: BSD-2-Clause
#include "core/sky_view.h"

#include <algorithm>
#include <string_view>

#include "core/nmea_values.h"

namespace gps {

namespace {

constexpr std::string_view kCombinedRun = "GN run";

std::optional<int> IntField(const nmea::Sentence& s, std::size_t n) {
  return nmea::ParseInt(s.Field(n));
}

std::optional<int> InRange(std::optional<int> v, int lo, int hi) {
  if (v && *v >= lo && *v <= hi) return v;
  return std::nullopt;
}

}  // namespace

void SkyViewBuilder::Add(const nmea::Sentence& sentence) {
  if (sentence.checksum == nmea::ChecksumState::Bad || sentence.Proprietary()) {
    inCombinedGsaRun_ = false;
    return;
  }
  if (sentence.type == "GSA") {
    AddGsa(sentence);
    return;
  }
  inCombinedGsaRun_ = false;
  if (sentence.type == "GSV") {
    AddGsv(sentence);
  } else {
    AddTimed(sentence);
  }
}

void SkyViewBuilder::EnterTime(int64_t timeOfDayMs) {
  if (epoch_.timeOfDayMs == timeOfDayMs) return;
  // What the epoch that ends did not say again is no longer known; what it did say stays
  // until the new one says it, so that a view taken in between shows the last whole epoch.
  if (!gsaInEpoch_) {
    used_.clear();
    epoch_.mode.reset();
    epoch_.pdop.reset();
    epoch_.hdop.reset();
    epoch_.vdop.reset();
  }
  if (!positionInEpoch_) {
    epoch_.quality.reset();
    epoch_.latitude.reset();
    epoch_.longitude.reset();
    epoch_.altitude.reset();
  }
  gsaInEpoch_ = false;
  positionInEpoch_ = false;
  epoch_.timeOfDayMs = timeOfDayMs;
}

void SkyViewBuilder::AddTimed(const nmea::Sentence& s) {
  const bool gll = s.type == "GLL";
  if (!gll && s.type != "GGA" && s.type != "RMC" && s.type != "GNS" && s.type != "ZDA") return;
  const auto time = nmea::ParseTime(s.Field(gll ? 5 : 1));
  if (!time) return;
  // To the hundredth: receivers write one epoch's time to different precisions (a GLL's
  // 12:08:27.523 beside the GGA's 12:08:27.52).
  EnterTime(((int64_t{time->hour} * 60 + time->minute) * 60 + time->second) * 1000 +
            time->microsecond / 10000 * 10);
  // The epoch's GGA tells the fix; an RMC or GNS only when no GGA did.
  const bool gga = s.type == "GGA";
  if (!gga && ((s.type != "RMC" && s.type != "GNS") || positionInEpoch_)) return;
  std::optional<double> latitude, longitude;
  if (gga || s.type == "GNS") {
    latitude = nmea::ParseLatitude(s.Field(2), s.Field(3));
    longitude = nmea::ParseLongitude(s.Field(4), s.Field(5));
  } else if (s.Field(2) == "A") {
    latitude = nmea::ParseLatitude(s.Field(3), s.Field(4));
    longitude = nmea::ParseLongitude(s.Field(5), s.Field(6));
  }
  if (gga) {
    epoch_.quality = InRange(IntField(s, 6), 0, 8);
    if (epoch_.quality == 0) latitude = longitude = std::nullopt;
  } else {
    epoch_.quality.reset();
  }
  epoch_.latitude = latitude && longitude ? latitude : std::nullopt;
  epoch_.longitude = latitude && longitude ? longitude : std::nullopt;
  epoch_.altitude = std::nullopt;
  if (epoch_.latitude && (gga || s.type == "GNS")) {
    const std::string_view unit = gga ? s.Field(10) : "M";
    if (unit == "M" || unit.empty()) epoch_.altitude = nmea::ParseNumber(s.Field(9));
  }
  positionInEpoch_ = gga || epoch_.latitude.has_value();
}

void SkyViewBuilder::AddGsv(const nmea::Sentence& s) {
  const std::optional<GsvMessage> message = GsvMessageOf(s);
  if (!message) return;
  const std::string& key = message->key;
  const std::optional<int> total = message->total;
  const std::optional<int> number = message->number;

  GsvGroup& group = pending_[key];
  // A message that cannot follow the ones before ends their group, which lost its last ones.
  const std::optional<int> inView = IntField(s, 3);
  if (group.received > 0 &&
      (group.total != *total || *number <= group.last || group.inView != inView)) {
    shown_[key] = std::move(group);
    group = GsvGroup{};
  }
  group.total = *total;
  group.inView = inView;
  for (std::size_t slot = 0; slot < message->satellites; ++slot) {
    if (const std::optional<SkySatellite> sat = GsvSatelliteOf(s, slot)) {
      group.satellites.push_back(*sat);
    }
  }
  group.last = *number;
  ++group.received;
  if (group.last == group.total) {
    shown_[key] = std::move(group);
    group = GsvGroup{};
  }
}

std::optional<GsvMessage> GsvMessageOf(const nmea::Sentence& s) {
  const std::size_t dataFields = s.fields.empty() ? 0 : s.fields.size() - 1;
  const std::optional<int> total = InRange(IntField(s, 1), 1, 99);
  const std::optional<int> number = IntField(s, 2);
  if (!total || !number || *number < 1 || *number > *total || dataFields < 3) return std::nullopt;
  GsvMessage m;
  m.total = *total;
  m.number = *number;
  m.key = std::string(s.talker);
  std::size_t satelliteFields = dataFields - 3;
  if (satelliteFields % 4 == 1) {
    m.signal = s.Field(dataFields);
    m.key += "/";
    m.key += m.signal;
    --satelliteFields;
  }
  m.satellites = satelliteFields / 4;
  return m;
}

std::optional<SkySatellite> GsvSatelliteOf(const nmea::Sentence& s, std::size_t slot) {
  const std::size_t first = 4 + 4 * slot;
  const std::optional<int> prn = IntField(s, first);
  if (!prn || *prn <= 0) return std::nullopt;
  SkySatellite sat;
  sat.system = SystemOfSatellite(s.talker, *prn);
  sat.prn = *prn;
  sat.elevation = InRange(IntField(s, first + 1), 0, 90);
  sat.azimuth = InRange(IntField(s, first + 2), 0, 360);
  if (sat.azimuth == 360) sat.azimuth = 0;
  sat.snr = InRange(IntField(s, first + 3), 0, 99);
  return sat;
}

GsaSet GsaSetOf(const nmea::Sentence& s) {
  GsaSet set;
  if (s.fields.size() > 18) {
    set.system = SystemOfGsaId(IntField(s, 18).value_or(0)).value_or(GnssSystem::Unknown);
  }
  if (set.system != GnssSystem::Unknown) {
    set.key = "system " + std::to_string(static_cast<int>(set.system));
  } else if (SystemOfTalker(s.talker)) {
    // Two letters, made anew: GCC 12 at -O3 warns, wrongly, of an overlapping copy when the
    // view is assigned.
    set.key = std::string(s.talker);
  } else {
    set.key = kCombinedRun;
    set.combined = true;
  }
  return set;
}

void SkyViewBuilder::AddGsa(const nmea::Sentence& s) {
  // Data fields: 1 selection mode, 2 fix type (1 none, 2 2D, 3 3D), 3 to 14 satellite
  // numbers, 15 to 17 PDOP, HDOP, VDOP, and in NMEA 0183 4.10 field 18 the system.
  const GsaSet set = GsaSetOf(s);
  const bool combined = set.combined;
  // The first GSA of an epoch replaces every set of the one before.
  if (!gsaInEpoch_) {
    used_.clear();
    epoch_.mode.reset();
  }
  gsaInEpoch_ = true;
  std::set<SatelliteId>& used = used_[set.key];
  if (!combined || !inCombinedGsaRun_) used.clear();
  inCombinedGsaRun_ = combined;

  const std::optional<int> mode = InRange(IntField(s, 2), 1, 3);
  if (mode) epoch_.mode = std::max(*mode, epoch_.mode.value_or(1));
  // NMEA 0183 writes a DOP it does not know as 99.9 or more.
  auto dop = [&s](std::size_t n) -> std::optional<double> {
    const std::optional<double> v = nmea::ParseNumber(s.Field(n));
    if (!v || *v <= 0 || *v >= 99.9) return std::nullopt;
    return v;
  };
  epoch_.pdop = dop(15);
  epoch_.hdop = dop(16);
  epoch_.vdop = dop(17);

  const bool fix = mode.value_or(1) >= 2;
  if (!fix) return;
  for (std::size_t n = 3; n <= 14; ++n) {
    const std::optional<int> prn = IntField(s, n);
    if (!prn || *prn <= 0) continue;
    used.insert(
        {set.system != GnssSystem::Unknown ? set.system : SystemOfSatellite(s.talker, *prn), *prn});
  }
}

SkyView SkyViewBuilder::View() const {
  std::map<SatelliteId, SkySatellite> merged;
  SkyView view;
  for (const auto& [key, group] : shown_) {
    if (group.received < group.total) view.partial.push_back({key, group.received, group.total});
    for (const SkySatellite& sat : group.satellites) {
      auto [it, fresh] = merged.try_emplace({sat.system, sat.prn}, sat);
      if (fresh) continue;
      SkySatellite& known = it->second;  // the same satellite on another signal
      if (!known.elevation) known.elevation = sat.elevation;
      if (!known.azimuth) known.azimuth = sat.azimuth;
      if (sat.snr && (!known.snr || *sat.snr > *known.snr)) known.snr = sat.snr;
    }
  }
  std::set<SatelliteId> used;
  for (const auto& [key, ids] : used_) used.insert(ids.begin(), ids.end());

  std::map<GnssSystem, SystemCount> counts;
  for (auto& [id, sat] : merged) {
    sat.used = used.contains(id);
    view.satellites.push_back(sat);
    counts[id.first].inView++;
  }
  for (const SatelliteId& id : used) counts[id.first].used++;
  for (auto& [system, count] : counts) {
    count.system = system;
    view.systems.push_back(count);
  }
  return view;
}

}  // namespace gps
