// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// What a whole session of a receiver shows: how soon and how often it had a fix, how far its
// fixes wandered, and how every satellite was heard. Sentences are taken one at a time as they
// arrive; memory stays bounded however long the session runs (the time series coarsen, the
// position spread is counted in cells, the list of outages keeps its first ones).
//
// Epochs: the sentences of one time of day (GGA, RMC, GNS, GLL, ZDA name it) form an epoch;
// sentences without a time join the epoch they follow. A GGA, RMC or GNS without a time that
// comes a second time in an epoch starts the next one. The session's clock is the sum of the
// steps between epoch times; a step back, or forward by more than six hours, is a break in the
// receiver's time and counts as one ordinary epoch step instead.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/coarsening_series.h"
#include "core/gnss_system.h"
#include "core/nmea_sentence.h"
#include "core/position_spread.h"
#include "core/sentence_feed.h"
#include "core/sentence_kind.h"
#include "core/spread_grid.h"

namespace gps {

struct ReferencePoint {
  double latitude = 0;             // decimal degrees
  double longitude = 0;            // decimal degrees
  std::optional<double> altitude;  // metres above mean sea level
};

// A UTC instant as far as the session knows it: always the time of day, the date when an RMC
// or ZDA gave one.
struct SessionUtc {
  int64_t timeOfDayMs = 0;
  std::optional<int32_t> day;  // days since 1970-01-01
};

struct Outage {
  SessionUtc start;               // the first epoch without a fix
  std::optional<SessionUtc> end;  // the next epoch with one; none when the session ended first
  double startS = 0;              // session seconds
  std::optional<double> endS;
};

struct SignalStats {
  uint64_t epochsHeard = 0;  // epochs with a C/N0 for this signal
  double cnrSum = 0;
  double MeanCnr() const {
    return epochsHeard == 0 ? 0 : cnrSum / static_cast<double>(epochsHeard);
  }
};

struct SatelliteStats {
  GnssSystem system = GnssSystem::Unknown;
  int prn = 0;
  uint64_t epochsInView = 0;
  uint64_t epochsUsed = 0;
  // The strongest signal's C/N0 of each epoch that reported one.
  uint64_t epochsWithCnr = 0;
  double cnrSum = 0;
  double cnrMin = 0;
  double cnrMax = 0;
  CoarseningSeries cnr;
  CoarseningSeries elevation;
  CoarseningSeries azimuth;
  // Keyed by the signal identifier of NMEA 0183 4.10 ("" when the GSV names none).
  std::map<std::string, SignalStats> bySignal;
  double MeanCnr() const {
    return epochsWithCnr == 0 ? 0 : cnrSum / static_cast<double>(epochsWithCnr);
  }
  // "G12": RINEX's system letter and the number.
  std::string Id() const;
};

// Mean C/N0 by where in the sky it was heard: 36 cells of 10° azimuth (0° north, clockwise) by
// 9 cells of 10° elevation (the last one takes 90° too).
struct SkyCnrMap {
  static constexpr int kAzimuthCells = 36;
  static constexpr int kElevationCells = 9;
  struct Cell {
    double sum = 0;
    uint64_t count = 0;
    double Mean() const { return count == 0 ? 0 : sum / static_cast<double>(count); }
  };
  std::array<std::array<Cell, kAzimuthCells>, kElevationCells> cells{};
  void Add(int elevation, int azimuth, double cnr);
};

struct ReferenceStats {
  ReferencePoint point;
  double eastM = 0;  // the mean position less the reference
  double northM = 0;
  std::optional<double> upM;
  double cep50M = 0;  // about the reference
  double cep95M = 0;
};

enum class VerdictGrade { TooShort, NoSignals, Good, Fair, Poor };

struct SessionVerdict {
  VerdictGrade grade = VerdictGrade::TooShort;
  std::string text;  // one English sentence with the figures that decided
  // The figures it judged by: the four strongest satellites' mean C/N0, and the share of
  // epochs with a 3D fix (with a fix, for receivers that send no GSA: threeD false).
  std::optional<double> strongestFourDbHz;
  double fixSharePercent = 0;
  bool threeD = true;
};

struct SessionStats {
  uint64_t sentences = 0;     // every sentence taken, bad checksums included
  uint64_t badChecksums = 0;  // left out of every figure below
  uint64_t epochs = 0;
  uint64_t fixEpochs = 0;
  uint64_t fix3dEpochs = 0;
  uint64_t timeBreaks = 0;  // steps of the receiver's time back, or forward by over six hours
  double durationS = 0;     // session seconds from the first epoch to the last
  std::optional<double> ttffS;
  std::optional<double> ttff3dS;
  double AvailabilityPercent() const {
    return epochs == 0 ? 0 : 100.0 * static_cast<double>(fixEpochs) / static_cast<double>(epochs);
  }
  std::vector<Outage> outages;  // the first kMaxOutagesKept of them
  uint64_t outageCount = 0;     // all of them
  std::optional<GeoPoint> mean;
  std::optional<double> meanAltitude;
  double cep50M = 0, cep95M = 0, drms2M = 0;
  double spreadCellM = 0;  // the cell size the percentiles were counted in
  std::optional<ReferenceStats> reference;
  std::vector<SatelliteStats> satellites;  // by system, then number
  SkyCnrMap sky;
  // Per epoch: the mean C/N0 of the four strongest satellites (epochs with at least four),
  // satellites in view and used, HDOP, PDOP, and the fix mode (0 none, 1 fix without a known
  // mode, 2 2D, 3 3D).
  CoarseningSeries strongestFour, inView, used, hdop, pdop, fixMode;
  std::optional<double> MeanStrongestFour() const;
  SessionVerdict verdict;

  static constexpr std::size_t kMaxOutagesKept = 1000;
};

class SessionStatsBuilder {
 public:
  explicit SessionStatsBuilder(std::optional<ReferencePoint> reference = std::nullopt);

  // One sentence, in the order received; nothing of it is kept after the call. For a walk
  // shared with other readers (AddBytes walks alone).
  void Add(const nmea::Sentence& sentence);
  // Every sentence of bytes, fed in any pieces (a line may be cut between two calls).
  void AddBytes(std::string_view bytes);
  // The figures so far; the session can go on after it.
  SessionStats Stats() const;
  // The surveyed point the figures are also given about (see ReferenceStats); for the whole
  // session, whenever it is set.
  void SetReference(std::optional<ReferencePoint> reference) { referencePoint_ = reference; }

 private:
  struct SatelliteKey {
    GnssSystem system = GnssSystem::Unknown;
    int prn = 0;
    auto operator<=>(const SatelliteKey&) const = default;
  };
  struct HeardSignal {
    std::optional<int> elevation, azimuth, cnr;
  };
  // The latest report of each GSV group (talker and signal) or GSA set, with the session
  // second it came in: a receiver that sends them less often than every epoch still counts
  // them in the epochs between, for a few seconds.
  struct SkyReport {
    double atS = 0;
    std::string signal;  // the signal identifier of NMEA 0183 4.10, "" when none is named
    std::vector<std::pair<SatelliteKey, HeardSignal>> satellites;
  };
  // One satellite of the epoch being closed, with its strongest signal.
  struct Heard {
    SatelliteKey id;
    SatelliteStats* stats = nullptr;  // its entry in satellites_
    std::optional<int> elevation, azimuth, cnr;
    bool used = false;
  };
  struct UsedReport {
    double atS = 0;
    std::vector<SatelliteKey> satellites;
  };
  struct Epoch {
    std::optional<int64_t> timeMs;
    bool any = false;
    bool gga = false, rmc = false, gns = false;
    std::optional<bool> ggaFix;  // set by a GGA: decides over the others
    bool otherFix = false;       // RMC, GNS or GLL with a valid position
    std::optional<GeoPoint> position;
    std::optional<double> altitude;
    std::optional<double> hdop, pdop;
    std::optional<int> gsaMode;
    std::optional<int> ggaSatellites;
  };

  void EnterTime(std::optional<int64_t> timeMs, nmea::SentenceKind type);
  void CloseEpoch();
  void AddPosition(std::optional<double> lat, std::optional<double> lon, bool fix);
  void AddGsv(const nmea::Sentence& s);
  void AddGsa(const nmea::Sentence& s);
  Heard& HeardOf(SatelliteKey id);
  SatelliteStats& StatsOf(SatelliteKey id);
  void NoteDate(int32_t day);
  SessionUtc UtcNow() const;

  std::optional<ReferencePoint> referencePoint_;
  SessionStats stats_;
  SpreadGrid spread_;
  double altitudeSum_ = 0;
  uint64_t altitudeCount_ = 0;
  std::map<SatelliteKey, SatelliteStats> satellites_;

  Epoch epoch_;
  std::optional<int64_t> lastTimeMs_;  // of the last epoch that had a time
  double clockS_ = 0;                  // session seconds of the current epoch
  double stepS_ = 1;                   // the last ordinary step between epochs
  bool started_ = false;
  bool hadFix_ = false;
  bool inOutage_ = false;
  std::optional<int32_t> day_;  // the date of the current epoch, when known

  std::map<std::string, SkyReport> sky_;      // keyed by talker and signal
  std::map<std::string, UsedReport> usedBy_;  // keyed as the sky view keys GSA sets
  std::vector<Heard> heard_;                  // reused by every epoch
  // Where each satellite of numbers 1 to kIndexedPrns - 1 stands in heard_, by system and
  // number, valid when stamped with the epoch's count.
  struct HeardSlot {
    uint32_t epoch = 0;
    uint32_t at = 0;
  };
  static constexpr int kIndexedPrns = 512;
  std::vector<HeardSlot> heardIndex_;  // made at the first epoch's first satellite
  uint32_t heardEpoch_ = 1;
  // The entries of satellites_ of numbers 1 to kIndexedPrns - 1, by system and number. They
  // point into this builder's own map: a copy starts without them.
  struct StatsIndex {
    std::vector<SatelliteStats*> at;
    StatsIndex() = default;
    StatsIndex(const StatsIndex&) {}
    StatsIndex& operator=(const StatsIndex&) {
      at.clear();
      return *this;
    }
  };
  StatsIndex statsIndex_;
  std::vector<double> strengths_;  // reused by every epoch
  bool inCombinedGsaRun_ = false;
  std::optional<int> lastGsaMode_;
  double lastGsaModeAtS_ = 0;

  nmea::SentenceFeed feed_;
};

// "LAT,LON" or "LAT,LON,ALT" in decimal degrees (north and east positive) and metres above
// mean sea level, spaces allowed around each; nothing for other text or a latitude or
// longitude out of range.
std::optional<ReferencePoint> ParseReferencePoint(std::string_view text);

// The English verdict on an antenna from a session's figures (thresholds in docs/).
SessionVerdict JudgeSession(const SessionStats& stats);

}  // namespace gps
