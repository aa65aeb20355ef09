// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Two captures of the same sky compared second by second: two antennas on one receiver, or two
// receivers on one antenna. The epochs of both are aligned by UTC; for each satellite both
// hear, the C/N0 difference (A - B) over time and its mean; the satellites only one hears; the
// horizontal distance between the two fixes over time and its mean; TTFF and fix availability
// side by side.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/gnss_system.h"
#include "core/nmea_sentence.h"
#include "core/sky_view.h"

namespace gps {

// The mean radius of the Earth (IUGG) the distances are reckoned on, in metres.
inline constexpr double kMeanEarthRadiusM = 6371008.8;

// What one second of a capture says: its UTC, its fix and the C/N0 of each satellite heard.
struct CompareEpoch {
  // Milliseconds after the capture's first midnight: the time of day, plus a day for every
  // midnight passed since the capture began.
  int64_t utcMs = 0;
  bool fix = false;
  double latitude = 0, longitude = 0;  // decimal degrees, when fix
  // (system, number) and the strongest signal's C/N0 in dB-Hz, by system and number.
  std::vector<std::pair<std::pair<GnssSystem, int>, int>> cnr;
};

// The epochs of a capture from its sentences, fed in any pieces.
class CompareEpochReader {
 public:
  void AddBytes(std::string_view bytes);
  void Add(const nmea::Sentence& s);
  std::vector<CompareEpoch> Finish();

 private:
  void Enter(int64_t timeOfDayMs);
  void Close();

  std::vector<CompareEpoch> epochs_;
  SkyViewBuilder sky_;
  bool open_ = false;
  int64_t timeOfDayMs_ = 0;
  int64_t lastTimeOfDayMs_ = -1;
  int64_t midnights_ = 0;
  std::optional<std::pair<double, double>> ggaPosition_, otherPosition_;
  std::optional<bool> ggaFix_;
  bool otherFix_ = false;
  std::string pending_;
  nmea::Sentence scratch_;
};

struct SatelliteComparison {
  GnssSystem system = GnssSystem::Unknown;
  int prn = 0;
  std::string id;       // "G12"
  uint64_t epochs = 0;  // common epochs in which both heard it
  double meanDifferenceDb = 0;
  std::vector<std::pair<int64_t, double>> difference;  // (utcMs, A - B) for each such epoch
};

struct CaptureSide {
  uint64_t epochs = 0;
  uint64_t fixEpochs = 0;
  std::optional<double> ttffS;  // from its first epoch to its first fix
  double AvailabilityPercent() const {
    return epochs == 0 ? 0 : 100.0 * static_cast<double>(fixEpochs) / static_cast<double>(epochs);
  }
};

struct CaptureComparison {
  CaptureSide a, b;
  uint64_t commonEpochs = 0;
  std::vector<SatelliteComparison> common;  // by system, then number
  std::vector<std::string> onlyA, onlyB;    // heard by one, never by the other
  uint64_t positionEpochs = 0;              // common epochs with a fix in both
  std::optional<double> positionDifferenceMeanM;
  double meanNorthM = 0, meanEastM = 0;                        // of A less B
  std::vector<std::pair<int64_t, double>> positionDifference;  // (utcMs, metres)
};

CaptureComparison CompareCaptures(const std::vector<CompareEpoch>& a,
                                  const std::vector<CompareEpoch>& b);

// Plain text for scripts: one "key value" line each, "common ID epochs N mean_cnr_difference_db
// X" a satellite, "only_a ID ..." and "only_b ID ...".
std::string ComparisonText(const CaptureComparison& c, std::string_view nameA,
                           std::string_view nameB);
// One JSON object with "a", "b", "epochs", "common", "only_a", "only_b",
// "position_difference_mean_m" and the rest.
std::string ComparisonJson(const CaptureComparison& c, std::string_view nameA,
                           std::string_view nameB);

}  // namespace gps
