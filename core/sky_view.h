// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// What the sky looks like to the receiver: the satellites of the latest GSV group of each
// talker (and signal), which of them the GSA sentences of the latest epoch name as used in the
// fix, and that epoch's fix: its mode, time, position and dilutions of precision.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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
  bool used = false;             // named by a GSA sentence of the latest epoch's fix
  bool operator==(const SkySatellite&) const = default;
};

struct SystemCount {
  GnssSystem system = GnssSystem::Unknown;
  int inView = 0;
  int used = 0;
  bool operator==(const SystemCount&) const = default;
};

// A GSV group shown without some of its messages, lost on the way.
struct PartialGroup {
  std::string talker;  // "GP", or with the signal identifier "GA/7"
  int received = 0;    // messages that came
  int total = 0;       // messages the group has
  bool operator==(const PartialGroup&) const = default;
};

struct SkyView {
  std::vector<SkySatellite> satellites;  // by system, then number
  std::vector<SystemCount> systems;      // each system with a satellite in view or used
  std::vector<PartialGroup> partial;     // by talker
  bool Empty() const { return satellites.empty() && systems.empty(); }
  bool operator==(const SkyView&) const = default;
};

// The latest epoch's fix, as its GGA, RMC, GNS and GSA sentences tell it.
struct EpochFix {
  std::optional<int64_t> timeOfDayMs;         // UTC, of the latest timed sentence
  std::optional<int> mode;                    // GSA: 1 no fix, 2 2D, 3 3D
  std::optional<int> quality;                 // GGA fix quality, 0 to 8
  std::optional<double> latitude, longitude;  // decimal degrees, north and east positive
  std::optional<double> altitude;             // metres above mean sea level
  std::optional<double> pdop, hdop, vdop;
  bool operator==(const EpochFix&) const = default;
};

// Takes sentences in any order. A GSV group is shown once its last message came: whole when
// all its messages came in order, or with the satellites of those that came, named in
// SkyView::partial; one cut off by the end of the capture leaves the group before shown. An
// epoch is the sentences between two times of day: the GSA sentences of an epoch replace those
// of the one before, and an epoch without GSA leaves none.
// The frame of one GSV message: data fields 1 total messages, 2 message number, 3 satellites in
// view, then four fields a satellite; NMEA 0183 4.10 adds a signal identifier after the last.
struct GsvMessage {
  int total = 0;               // 1 to 99
  int number = 0;              // 1 to total
  std::string key;             // the group's: its talker, and "/" and the signal identifier
  std::string_view signal;     // the signal identifier; empty when none is named
  std::size_t satellites = 0;  // the slots of four fields it has
};
// Nothing for a GSV whose frame is not well formed.
std::optional<GsvMessage> GsvMessageOf(const nmea::Sentence& gsv);
// The satellite in slot (from 0) of a GSV; nothing when its number is empty or not positive.
// Elevation, azimuth (360 read as 0) and C/N0 out of their ranges count as not given.
std::optional<SkySatellite> GsvSatelliteOf(const nmea::Sentence& gsv, std::size_t slot);

// Which set of used satellites a GSA sentence reports: the system its NMEA 0183 4.10 field 18
// names, else its talker's system, else (a "GN" sentence without an identifier) the run of
// such sentences sent together, which share one key and add up.
struct GsaSet {
  std::string key;
  GnssSystem system = GnssSystem::Unknown;  // the identified system; Unknown without one
  bool combined = false;                    // one of a run of combined sentences
};
GsaSet GsaSetOf(const nmea::Sentence& gsa);

class SkyViewBuilder {
 public:
  // Sentences with a bad checksum are left out; other kinds than GSV and GSA are only noted
  // as separating runs of GSA sentences.
  void Add(const nmea::Sentence& sentence);
  SkyView View() const;
  EpochFix Epoch() const { return epoch_; }

 private:
  using SatelliteId = std::pair<GnssSystem, int>;
  struct GsvGroup {
    int total = 0;
    int last = 0;               // the number of the latest message that came
    int received = 0;           // how many messages came
    std::optional<int> inView;  // satellites in view, as each message of the group says
    std::vector<SkySatellite> satellites;
  };
  void AddGsv(const nmea::Sentence& sentence);
  void AddGsa(const nmea::Sentence& sentence);
  // A GGA, RMC, GNS, GLL or ZDA: its time of day, and what it says of the fix.
  void AddTimed(const nmea::Sentence& sentence);
  void EnterTime(int64_t timeOfDayMs);

  // Keyed by talker and the signal identifier of NMEA 0183 4.10 ("GP", "GA/7").
  std::map<std::string, GsvGroup> pending_;
  std::map<std::string, GsvGroup> shown_;
  // The satellites used, keyed by what the GSA names: its system identifier, its talker, or
  // for combined ("GN") sentences without an identifier the run of them sent together.
  std::map<std::string, std::set<SatelliteId>> used_;
  bool inCombinedGsaRun_ = false;
  bool gsaInEpoch_ = false;       // a GSA came since the time of day last changed
  bool positionInEpoch_ = false;  // a GGA, or an RMC or GNS with a position, did
  EpochFix epoch_;
};

}  // namespace gps
