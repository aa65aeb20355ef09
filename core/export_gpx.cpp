// SPDX-License-Identifier: BSD-2-Clause
#include "core/export_gpx.h"

#include "core/export_format.h"
#include "core/number_text.h"
#include "core/utc_text.h"

namespace gps {
namespace {

void Element(std::string& out, std::string_view name, const std::string& value) {
  out.append("        <").append(name).append(">").append(value);
  out.append("</").append(name).append(">\n");
}

}  // namespace

std::optional<std::string_view> GpxFixType(const Fix& fix) {
  switch (fix.quality.value_or(0)) {
    case 1:
      if (fix.threeD == 2) return "2d";
      if (fix.threeD == 3) return "3d";
      return std::nullopt;
    case 2:  // differential
    case 4:  // RTK, fixed integers
    case 5:  // RTK, float
      return "dgps";
    case 3:
      return "pps";
    default:
      return std::nullopt;
  }
}

GpxWriter::GpxWriter(Sink sink) : ExportWriter(std::move(sink)) {
  Write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"gps-capture\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
      "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n"
      "  <trk>\n"
      "    <trkseg>\n");
}

void GpxWriter::Add(const Fix& fix) {
  std::string out;
  // A segment is a stretch of points sent without a break of time between them.
  if (last_ && BreaksBetween(*last_, fix)) out.append("    </trkseg>\n    <trkseg>\n");
  // The elements in the order of the GPX 1.1 schema's wptType.
  out.append("      <trkpt lat=\"").append(DecimalText(fix.latitude, kCoordinateDecimals));
  out.append("\" lon=\"").append(DecimalText(fix.longitude, kCoordinateDecimals));
  out.append("\">\n");
  if (fix.altitude) Element(out, "ele", ShortestText(*fix.altitude));
  if (fix.day) Element(out, "time", IsoUtcText(UtcMillis(fix)));
  if (fix.geoidSeparation) Element(out, "geoidheight", ShortestText(*fix.geoidSeparation));
  if (const auto type = GpxFixType(fix)) Element(out, "fix", std::string(*type));
  if (fix.satellites) Element(out, "sat", std::to_string(*fix.satellites));
  if (fix.hdop) Element(out, "hdop", ShortestText(*fix.hdop));
  if (fix.dgpsAge) Element(out, "ageofdgpsdata", ShortestText(*fix.dgpsAge));
  out.append("      </trkpt>\n");
  Write(out);
  last_ = fix;
}

bool GpxWriter::Finish() {
  Write(
      "    </trkseg>\n"
      "  </trk>\n"
      "</gpx>\n");
  return Flush();
}

std::string GpxText(const FixTrack& track) {
  std::string out;
  out.reserve(300 + track.fixes.size() * 260);
  GpxWriter writer([&out](std::string_view text) {
    out += text;
    return true;
  });
  for (const Fix& fix : track.fixes) writer.Add(fix);
  writer.Finish();
  return out;
}

}  // namespace gps
