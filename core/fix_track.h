// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The fixes of a capture: one point per GGA fix, in capture order, with the speed, course and
// date that the RMC, GNS, GLL, VTG and ZDA sentences of the same epoch add. Dates are only
// ever taken from the capture (RMC or ZDA) or from the caller, never guessed, and a date is
// carried only across continuous time: two recordings glued together, a receiver reset or a
// feed that loops are stretches of their own.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/nmea_sentence.h"
#include "core/spill_text.h"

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
  // The stretch of continuous time the fix lies in, counted from 0: a new one starts where the
  // time of day goes back by more than a second (other than at midnight) or stops for longer
  // than kLongestStillMs.
  int32_t stretch = 0;
  std::string talker;  // "GP", "GN", ...
};

struct FixTrack {
  std::vector<Fix> fixes;
  // GGA sentences of the chosen talker that gave no point: empty or invalid position, fix
  // quality 0 (or not a quality), no time of day, or a checksum that does not match.
  int skipped = 0;
  // True when every fix has its date (from the capture or from DateUndatedFixes). A fix whose
  // stretch of time has no date has none.
  bool dated = false;
};

// Time continues while the timed sentences follow each other within this, across midnight too.
inline constexpr int64_t kLongestStillMs = 5 * 60 * 1000;

struct FixTrackOptions {
  std::string talker;  // "GP", "GN", ...; empty takes every talker
  // Set: each fix is handed here, in capture order, as soon as its epoch has ended and its
  // date is settled (a date, or none when its stretch of time has none), instead of being
  // kept in the track; so a capture of any length costs the memory of the fixes since its
  // last date only.
  std::function<void(Fix&&)> settled;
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
  // The track, with every fix dated from the nearest RMC or ZDA date of its stretch of time.
  // With options.settled, the fixes not yet handed over go there, and the track has none.
  FixTrack Finish();

  // For a reader that follows a capture whose oldest bytes go: the fixes made and the GGA
  // sentences skipped so far, and the oldest of them forgotten (fixes from the front of the
  // track, skipped from the count), as if their sentences had never come. For a track kept
  // here, without options.settled.
  std::size_t FixesMade() const { return fixesBefore_ + waiting_.size(); }
  int Skipped() const { return track_.skipped; }
  // The timed sentences read so far, and the midnights passed and the stretch of time at the
  // latest of them (Fix::midnightsBefore and Fix::stretch count from 0 at the first).
  std::size_t TimedRead() const { return timed_; }
  int32_t Midnights() const { return midnights_; }
  int32_t Stretch() const { return stretch_; }
  void DropOldest(std::size_t fixes, int skipped);

 private:
  struct Epoch {
    int64_t timeUs = 0;              // time of day of its timed sentences
    std::optional<std::size_t> fix;  // number of its fix, counted from 0 along the capture
    std::optional<double> speedMps, courseDeg;
    std::optional<int> mode;  // GSA: 2 or 3
  };
  // Where a date was read: the timed sentence's number, and the date less the midnights
  // passed before it, so that any sentence's date is base + its midnights.
  struct DateAnchor {
    std::size_t timed = 0;
    int32_t base = 0;
    int32_t stretch = 0;
  };

  // Every sentence of text, parsed into scratch_; returns where the walk stopped.
  nmea::WalkPoint Walk(std::string_view text, bool final);
  // A fix whose date is not settled yet, or whose epoch has not ended.
  struct Waiting {
    Fix fix;
    std::size_t timed = 0;  // the number of its GGA among timed sentences
    bool settled = false;
  };

  // The sentence's time of day starts a new epoch when it differs from the current one's.
  void EnterTime(int64_t timeUs);
  void CloseEpoch();
  void AddFix(const nmea::Sentence& gga, int64_t timeUs);
  void AddDate(int32_t day);
  // Settles the date of every waiting fix before the anchor next (none: no date follows in
  // the fix's stretch), from the nearest of the last anchor and next; a tie goes to the last.
  void Settle(const DateAnchor* next);
  // Hands over the settled fixes at the front whose epoch has ended.
  void HandOver();
  // With options.settled: the oldest waiting fixes beyond kWaitingInMemory go to spilled_,
  // so that a long stretch without a date costs disk rather than memory.
  void Spill();
  void SettleSpilled(const DateAnchor* next);
  const DateAnchor* Nearest(const Fix& fix, std::size_t timed, const DateAnchor* next) const;

  FixTrackOptions options_;
  std::string pending_;     // the last sentence, not yet ended, of the bytes added so far
  nmea::Sentence scratch_;  // parsed into for each sentence; it points into the bytes read
  FixTrack track_;
  std::optional<Epoch> epoch_;
  std::size_t timed_ = 0;        // timed sentences read so far
  int32_t midnights_ = 0;        // times of day that went back by more than half a day
  int32_t stretch_ = 0;          // of the latest timed sentence
  std::deque<Waiting> waiting_;  // in capture order, after the spilled ones
  SpillText spilled_;            // the oldest waiting fixes, none settled, as records
  std::size_t spilledCount_ = 0;
  std::size_t fixesBefore_ = 0;  // fixes handed over or spilled: the number of waiting_.front()
  std::optional<DateAnchor> lastAnchor_;
  bool undated_ = false;     // some fix's stretch of time has no date
  std::size_t discard_ = 0;  // dropped fixes still waiting: forgotten as they are handed over
};

// The fixes of a whole capture.
FixTrack BuildFixTrack(std::string_view capture, FixTrackOptions options = {});

// For the fixes without a date: the first fix of the track is on firstDay (days since
// 1970-01-01), later ones on the days after each midnight passed. Dated fixes keep their date.
void DateUndatedFixes(FixTrack& track, int32_t firstDay);

// Whether a track drawn through the fixes breaks between before and fix, the one after it: at
// a new stretch of time, or where no fix came for longer than kLongestStillMs.
bool BreaksBetween(const Fix& before, const Fix& fix);

// Milliseconds since 1970-01-01 UTC of a dated fix.
int64_t UtcMillis(const Fix& fix);

}  // namespace gps
