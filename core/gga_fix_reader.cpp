#include "gga_fix_reader.h"

#include <cmath>

#include "nmea_values.h"

namespace gps {

namespace {
constexpr int64_t kDayMs = 86'400'000;
}

void GgaFixReader::Add(const nmea::Sentence& s) {
  if (s.type != "GGA" || s.Proprietary() || s.checksum == nmea::ChecksumState::Bad) return;
  // Data fields: 1 time, 2-3 latitude, 4-5 longitude, 6 quality, 7 satellites, 8 HDOP,
  // 9 altitude, 10 its unit.
  const auto time = nmea::ParseTime(s.Field(1));
  const auto latitude = nmea::ParseLatitude(s.Field(2), s.Field(3));
  const auto longitude = nmea::ParseLongitude(s.Field(4), s.Field(5));
  const auto quality = nmea::ParseInt(s.Field(6));
  if (!time || !latitude || !longitude || !quality || *quality < 1) {
    series_.withoutPosition++;
    return;
  }
  const auto timeOfDayMs = static_cast<int64_t>(std::llround(time->SecondsOfDay() * 1000));
  // A time more than half a day before the last one is taken as the next day's.
  if (lastTimeOfDayMs_ && *lastTimeOfDayMs_ - timeOfDayMs > kDayMs / 2) dayStartMs_ += kDayMs;
  lastTimeOfDayMs_ = timeOfDayMs;

  FixSample fix;
  fix.timeMs = dayStartMs_ + timeOfDayMs;
  fix.position = {*latitude, *longitude};
  fix.quality = *quality;
  fix.satellites = nmea::ParseInt(s.Field(7));
  fix.hdop = nmea::ParseNumber(s.Field(8));
  fix.altitude = nmea::ParseNumber(s.Field(9));
  series_.fixes.push_back(fix);
}

}  // namespace gps
