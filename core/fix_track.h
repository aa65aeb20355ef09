// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The fixes of a capture: one point per GGA fix, in capture order, with the speed, course and
// date that the RMC, GNS, GLL, VTG and ZDA sentences of the same epoch add. Dates are only
// ever taken from the capture (RMC or ZDA) or from the caller, never guessed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/nmea_sentence.h"

namespace gps {

struct Fix {
  double latitude = 0;                    // decimal degrees, north positive
  double longitude = 0;                   // decimal degrees, east positive
  std::optional<double> altitude;         // metres above mean sea level
  std::optional<double> geoidSeparation;  // metres of the geoid above the WGS 84 ellipsoid
  std::optional<int> quality;             // GGA fix quality, 1 to 8; none when left empty
  std::optional<int> satellites;          // satellites used
  std::optional<double> hdop;
  std::optional<double> dgpsAge;    // seconds since the last differential correction
  std::optional<int> threeD;        // GSA mode of the epoch: 2 (2D) or 3 (3D)
  std::optional<double> speedMps;   // over ground, metres a second (RMC or VTG)
  std::optional<double> courseDeg;  // true course over ground (RMC or VTG)
  int64_t timeOfDayMs = 0;          // UTC, milliseconds after midnight
  std::optional<int32_t> day;       // UTC date, days since 1970-01-01
  int32_t midnightsBefore = 0;      // midnights passed since the capture's first time
  std::string talker;               // "GP", "GN", ...
};

struct FixTrack {
  std::vector<Fix> fixes;
  // GGA sentences of the chosen talker that gave no point: empty or invalid position, fix
  // quality 0 (or not a quality), no time of day, or a checksum that does not match.
  int skipped = 0;
  // True when every fix has its date (from the capture or from DateUndatedFixes).
  bool dated = false;
};

struct FixTrackOptions {
  std::string talker;  // "GP", "GN", ...; empty takes every talker
};

// Reads the capture's sentences from text of NMEA lines, fed in any pieces.
class FixTrackBuilder {
 public:
  explicit FixTrackBuilder(FixTrackOptions options = {});
  // Bytes of the capture; a line may be cut between two calls.
  void Add(std::string_view bytes);
  // One sentence already parsed with its fields (a walk over the capture that also serves
  // others); nothing of it is kept after the call.
  void AddSentence(const nmea::Sentence& s);
  // The track, with every fix dated from the nearest RMC or ZDA date when the capture has one.
  FixTrack Finish();

 private:
  struct Epoch {
    int64_t timeUs = 0;              // time of day of its timed sentences
    std::optional<std::size_t> fix;  // index of its fix in track_.fixes
    std::optional<double> speedMps, courseDeg;
    std::optional<int> mode;  // GSA: 2 or 3
  };
  // Where a date was read: the timed sentence's number, and the date less the midnights
  // passed before it, so that any sentence's date is base + its midnights.
  struct DateAnchor {
    std::size_t timed = 0;
    int32_t base = 0;
  };

  // Every sentence of text, parsed into scratch_; returns where the walk stopped.
  nmea::WalkPoint Walk(std::string_view text, bool final);
  // The sentence's time of day starts a new epoch when it differs from the current one's.
  void EnterTime(int64_t timeUs);
  void CloseEpoch();
  void AddFix(const nmea::Sentence& gga, int64_t timeUs);
  void AddDate(int32_t day);

  FixTrackOptions options_;
  std::string pending_;     // the last sentence, not yet ended, of the bytes added so far
  nmea::Sentence scratch_;  // parsed into for each sentence; it points into the bytes read
  FixTrack track_;
  std::optional<Epoch> epoch_;
  std::size_t timed_ = 0;              // timed sentences read so far
  int32_t midnights_ = 0;              // times of day that went back by more than half a day
  std::vector<std::size_t> fixTimed_;  // per fix: the number of its GGA among timed sentences
  std::vector<DateAnchor> anchors_;
};

// The fixes of a whole capture.
FixTrack BuildFixTrack(std::string_view capture, FixTrackOptions options = {});

// For a capture without any date: the first fix is on firstDay (days since 1970-01-01), later
// ones on the days after each midnight passed.
void DateUndatedFixes(FixTrack& track, int32_t firstDay);

// Milliseconds since 1970-01-01 UTC of a dated fix.
int64_t UtcMillis(const Fix& fix);

}  // namespace gps
