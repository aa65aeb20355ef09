#include "fix_track.h"

namespace gps {

void DateUndatedFixes(FixTrack& track, int32_t firstDay) {
  for (Fix& fix : track.fixes) fix.day = firstDay + fix.midnightsBefore;
  track.dated = true;
}

int64_t UtcMillis(const Fix& fix) {
  constexpr int64_t kDayMs = 24 * 60 * 60 * 1000;
  return int64_t{fix.day.value_or(0)} * kDayMs + fix.timeOfDayMs;
}

}  // namespace gps
