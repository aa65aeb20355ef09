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
  if (sentence.type == "GSV") AddGsv(sentence);
}

void SkyViewBuilder::AddGsv(const nmea::Sentence& s) {
  // Data fields: 1 total messages, 2 message number, 3 satellites in view, then four fields
  // a satellite; NMEA 0183 4.10 adds a signal identifier after the last satellite.
  const std::size_t dataFields = s.fields.empty() ? 0 : s.fields.size() - 1;
  const std::optional<int> total = InRange(IntField(s, 1), 1, 99);
  const std::optional<int> number = IntField(s, 2);
  if (!total || !number || *number < 1 || *number > *total || dataFields < 3) return;
  std::string key(s.talker);
  std::size_t satelliteFields = dataFields - 3;
  if (satelliteFields % 4 == 1) {
    key += "/";
    key += s.Field(dataFields);
    --satelliteFields;
  }

  GsvGroup& group = pending_[key];
  if (*number == 1) {
    group = GsvGroup{*total, 0, {}};
  } else if (group.total != *total || group.received != *number - 1) {
    group = GsvGroup{};  // a message lost or out of order: this group cannot complete
    return;
  }
  for (std::size_t first = 4; first + 3 <= 3 + satelliteFields; first += 4) {
    const std::optional<int> prn = IntField(s, first);
    if (!prn || *prn <= 0) continue;
    SkySatellite sat;
    sat.system = SystemOfSatellite(s.talker, *prn);
    sat.prn = *prn;
    sat.elevation = InRange(IntField(s, first + 1), 0, 90);
    sat.azimuth = InRange(IntField(s, first + 2), 0, 360);
    if (sat.azimuth == 360) sat.azimuth = 0;
    sat.snr = InRange(IntField(s, first + 3), 0, 99);
    group.satellites.push_back(sat);
  }
  group.received = *number;
  if (group.received == group.total) {
    complete_[key] = std::move(group.satellites);
    group = GsvGroup{};
  }
}

void SkyViewBuilder::AddGsa(const nmea::Sentence& s) {
  // Data fields: 1 selection mode, 2 fix type (1 none, 2 2D, 3 3D), 3 to 14 satellite
  // numbers, 15 to 17 PDOP, HDOP, VDOP, and in NMEA 0183 4.10 field 18 the system.
  // Unknown when the sentence names no system of its own.
  const GnssSystem idSystem =
      s.fields.size() > 18
          ? SystemOfGsaId(IntField(s, 18).value_or(0)).value_or(GnssSystem::Unknown)
          : GnssSystem::Unknown;
  const bool identified = idSystem != GnssSystem::Unknown;
  std::string key;
  if (identified) {
    key = "system " + std::to_string(static_cast<int>(idSystem));
  } else if (SystemOfTalker(s.talker)) {
    key = s.talker;
  } else {
    key = kCombinedRun;
  }
  const bool combined = key == kCombinedRun;
  std::set<SatelliteId>& used = used_[key];
  if (!combined || !inCombinedGsaRun_) used.clear();
  inCombinedGsaRun_ = combined;

  const bool fix = IntField(s, 2).value_or(1) >= 2;
  if (!fix) return;
  for (std::size_t n = 3; n <= 14; ++n) {
    const std::optional<int> prn = IntField(s, n);
    if (!prn || *prn <= 0) continue;
    used.insert({identified ? idSystem : SystemOfSatellite(s.talker, *prn), *prn});
  }
}

SkyView SkyViewBuilder::View() const {
  std::map<SatelliteId, SkySatellite> merged;
  for (const auto& [key, satellites] : complete_) {
    for (const SkySatellite& sat : satellites) {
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

  SkyView view;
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
