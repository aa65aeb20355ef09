// SPDX-License-Identifier: BSD-2-Clause
#include "core/export_csv.h"

#include "core/export_format.h"
#include "core/number_text.h"
#include "core/utc_text.h"

namespace gps {
namespace {

template <typename T, typename Text>
std::string Optional(const std::optional<T>& value, Text text) {
  return value ? text(*value) : std::string();
}

}  // namespace

std::string CsvField(std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
  std::string quoted = "\"";
  for (const char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string CsvText(const FixTrack& track) {
  std::string out =
      "time_utc,latitude,longitude,altitude_m,geoid_separation_m,fix_quality,satellites,hdop,"
      "dgps_age_s,speed_m_s,course_deg,talker\r\n";
  out.reserve(out.size() + track.fixes.size() * 120);
  auto shortest = [](double v) { return ShortestText(v); };
  auto integer = [](int n) { return std::to_string(n); };
  for (const Fix& fix : track.fixes) {
    const std::string fields[] = {
        fix.day ? IsoUtcText(UtcMillis(fix)) : std::string(),
        DecimalText(fix.latitude, kCoordinateDecimals),
        DecimalText(fix.longitude, kCoordinateDecimals),
        Optional(fix.altitude, shortest),
        Optional(fix.geoidSeparation, shortest),
        Optional(fix.quality, integer),
        Optional(fix.satellites, integer),
        Optional(fix.hdop, shortest),
        Optional(fix.dgpsAge, shortest),
        Optional(fix.speedMps, [](double v) { return DecimalText(v, 3); }),
        Optional(fix.courseDeg, shortest),
        fix.talker,
    };
    bool first = true;
    for (const std::string& field : fields) {
      if (!first) out += ',';
      first = false;
      out += CsvField(field);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace gps
