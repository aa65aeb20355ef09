// SPDX-License-Identifier: BSD-2-Clause
#include "core/export_kml.h"

#include <string>

#include "core/export_format.h"
#include "core/number_text.h"
#include "core/utc_text.h"

namespace gps {
namespace {

// "lon,lat" or "lon,lat,alt": KML's order, altitude in metres above sea level.
std::string Coordinates(const Fix& fix) {
  std::string text = DecimalText(fix.longitude, kCoordinateDecimals);
  text.append(",").append(DecimalText(fix.latitude, kCoordinateDecimals));
  if (fix.altitude) text.append(",").append(ShortestText(*fix.altitude));
  return text;
}

// What the fix's sentences said beyond place and time, for the placemark's balloon.
std::string Description(const Fix& fix) {
  std::string text = "Fix quality " + (fix.quality ? std::to_string(*fix.quality) : "unknown");
  if (fix.satellites) text += ", " + std::to_string(*fix.satellites) + " satellites";
  if (fix.hdop) text += ", HDOP " + ShortestText(*fix.hdop);
  if (fix.speedMps) text += ", speed " + DecimalText(*fix.speedMps, 2) + " m/s";
  if (fix.courseDeg) text += ", course " + ShortestText(*fix.courseDeg) + "°";
  return text;
}

}  // namespace

KmlWriter::KmlWriter(Sink sink) : ExportWriter(std::move(sink)) {}

void KmlWriter::Add(const Fix& fix) {
  allHigh_ = allHigh_ && fix.altitude.has_value();
  // One line for each stretch of fixes sent without a break of time between them.
  if (!last_ || BreaksBetween(*last_, fix)) lineStarts_.push_back(lines_.Size());
  last_ = fix;
  lines_.Append("          " + Coordinates(fix) + '\n');

  ++number_;
  const std::string time = fix.day ? IsoUtcText(UtcMillis(fix)) : std::string();
  std::string out = "      <Placemark>\n        <name>";
  out.append(time.empty() ? "Fix " + std::to_string(number_) : time).append("</name>\n");
  out.append("        <description>").append(Description(fix)).append("</description>\n");
  if (!time.empty()) out.append("        <TimeStamp><when>" + time + "</when></TimeStamp>\n");
  out.append("        <styleUrl>#fix</styleUrl>\n        <Point>");
  if (fix.altitude) out.append("<altitudeMode>absolute</altitudeMode>");
  out.append("<coordinates>").append(Coordinates(fix)).append("</coordinates></Point>\n");
  out.append("      </Placemark>\n");
  points_.Append(out);
}

bool KmlWriter::Finish() {
  Write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
      "  <Document>\n"
      "    <name>gps-capture</name>\n"
      "    <Style id=\"track\"><LineStyle><color>ff0000ff</color><width>3</width></LineStyle>"
      "</Style>\n"
      "    <Style id=\"fix\"><IconStyle><scale>0.5</scale></IconStyle></Style>\n");
  if (lineStarts_.empty()) lineStarts_.push_back(0);
  const auto copy = [this](std::string_view text) {
    Write(text);
    return Ok();
  };
  for (std::size_t line = 0; line < lineStarts_.size(); ++line) {
    std::string head = "    <Placemark>\n      <name>Track";
    if (lineStarts_.size() > 1) head.append(" ").append(std::to_string(line + 1));
    head.append(
        "</name>\n"
        "      <styleUrl>#track</styleUrl>\n"
        "      <LineString>\n");
    // Absolute heights only when every fix has one; otherwise the line follows the ground.
    head.append(allHigh_ ? "        <altitudeMode>absolute</altitudeMode>\n"
                         : "        <tessellate>1</tessellate>\n");
    head.append("        <coordinates>\n");
    Write(head);
    const uint64_t end = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : lines_.Size();
    if (!lines_.CopyTo(copy, lineStarts_[line], end)) Fail();
    Write(
        "        </coordinates>\n"
        "      </LineString>\n"
        "    </Placemark>\n");
  }
  Write(
      "    <Folder>\n"
      "      <name>Fixes</name>\n");
  if (!points_.CopyTo(copy)) Fail();
  Write(
      "    </Folder>\n"
      "  </Document>\n"
      "</kml>\n");
  return Flush();
}

std::string KmlText(const FixTrack& track) {
  std::string out;
  out.reserve(600 + track.fixes.size() * 360);
  KmlWriter writer([&out](std::string_view text) {
    out += text;
    return true;
  });
  for (const Fix& fix : track.fixes) writer.Add(fix);
  writer.Finish();
  return out;
}

}  // namespace gps
