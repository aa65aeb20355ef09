// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// What the sky looks like to the receiver: the satellites of the latest complete GSV group of
// each talker (and signal), and which of them the latest GSA sentences name as used in the fix.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/gnss_system.h"
#include "core/nmea_sentence.h"

namespace gps {

struct SkySatellite {
  GnssSystem system = GnssSystem::Unknown;
  int prn = 0;
  std::optional<int> elevation;  // degrees above the horizon, 0 to 90
  std::optional<int> azimuth;    // degrees clockwise from true north, 0 to 359
  std::optional<int> snr;        // dB-Hz; the strongest signal when several are reported
  bool used = false;             // named by a GSA sentence of a fix
  bool operator==(const SkySatellite&) const = default;
};

struct SystemCount {
  GnssSystem system = GnssSystem::Unknown;
  int inView = 0;
  int used = 0;
  bool operator==(const SystemCount&) const = default;
};

struct SkyView {
  std::vector<SkySatellite> satellites;  // by system, then number
  std::vector<SystemCount> systems;      // each system with a satellite in view or used
  bool Empty() const { return satellites.empty() && systems.empty(); }
  bool operator==(const SkyView&) const = default;
};

// Takes sentences in any order. A GSV group counts once all its messages, 1 to the total, have
// come in order; one cut off by a lost sentence or by the end of the capture leaves the last
// complete group of that talker shown.
class SkyViewBuilder {
 public:
  // Sentences with a bad checksum are left out; other kinds than GSV and GSA are only noted
  // as separating runs of GSA sentences.
  void Add(const nmea::Sentence& sentence);
  SkyView View() const;

 private:
  using SatelliteId = std::pair<GnssSystem, int>;
  struct GsvGroup {
    int total = 0;
    int received = 0;  // messages 1 to received have come in order
    std::vector<SkySatellite> satellites;
  };
  void AddGsv(const nmea::Sentence& sentence);
  void AddGsa(const nmea::Sentence& sentence);

  // Keyed by talker and the signal identifier of NMEA 0183 4.10 ("GP", "GA/7").
  std::map<std::string, GsvGroup> pending_;
  std::map<std::string, std::vector<SkySatellite>> complete_;
  // The satellites used, keyed by what the GSA names: its system identifier, its talker, or
  // for combined ("GN") sentences without an identifier the run of them sent together.
  std::map<std::string, std::set<SatelliteId>> used_;
  bool inCombinedGsaRun_ = false;
};

}  // namespace gps
