#pragma once
// The fixes of a capture: one point per GGA fix, in capture order, with the speed, course and
// date that the RMC, GNS, GLL, VTG and ZDA sentences of the same epoch add. Dates are only
// ever taken from the capture (RMC or ZDA) or from the caller, never guessed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gps {

struct Fix {
  double latitude = 0;                    // decimal degrees, north positive
  double longitude = 0;                   // decimal degrees, east positive
  std::optional<double> altitude;         // metres above mean sea level
  std::optional<double> geoidSeparation;  // metres of the geoid above the WGS 84 ellipsoid
  int quality = 0;                        // GGA fix quality, 1 to 8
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
  // quality 0, no time of day, or a checksum that does not match.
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
  // The track, with every fix dated from the nearest RMC or ZDA date when the capture has one.
  FixTrack Finish();

 private:
  struct Event;  // one timed sentence: its time of day and, for RMC and ZDA, its date
  void AddLine(std::string_view line);
  void CloseEpoch();

  FixTrackOptions options_;
  std::string partial_;  // the start of a line not yet ended
  FixTrack track_;
  std::vector<Event> events_;
  // The epoch being read: sentences with the same time of day, VTG and GSA (which carry none)
  // with the time before them.
  std::optional<int64_t> epochTime_;
  std::optional<std::size_t> epochFix_;  // index in track_.fixes of the epoch's fix
  std::optional<double> epochSpeed_, epochCourse_;
  std::optional<int> epochMode_;
};

// The fixes of a whole capture.
FixTrack BuildFixTrack(std::string_view capture, FixTrackOptions options = {});

// For a capture without any date: the first fix is on firstDay (days since 1970-01-01), later
// ones on the days after each midnight passed.
void DateUndatedFixes(FixTrack& track, int32_t firstDay);

// Milliseconds since 1970-01-01 UTC of a dated fix.
int64_t UtcMillis(const Fix& fix);

}  // namespace gps
