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

CsvWriter::CsvWriter(Sink sink) : ExportWriter(std::move(sink)) {
  Write(
      "time_utc,latitude,longitude,altitude_m,geoid_separation_m,fix_quality,satellites,hdop,"
      "dgps_age_s,speed_m_s,course_deg,talker\r\n");
}

void CsvWriter::Add(const Fix& fix) {
  auto shortest = [](double v) { return ShortestText(v); };
  auto integer = [](int n) { return std::to_string(n); };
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
  std::string out;
  bool first = true;
  for (const std::string& field : fields) {
    if (!first) out += ',';
    first = false;
    out += CsvField(field);
  }
  out += "\r\n";
  Write(out);
}

bool CsvWriter::Finish() {
  return Flush();
}

std::string CsvText(const FixTrack& track) {
  std::string out;
  out.reserve(200 + track.fixes.size() * 120);
  CsvWriter writer([&out](std::string_view text) {
    out += text;
    return true;
  });
  for (const Fix& fix : track.fixes) writer.Add(fix);
  writer.Finish();
  return out;
}

}  // namespace gps
