// SPDX-License-Identifier: BSD-2-Clause
#include "core/export_kml.h"

#include <algorithm>
#include <vector>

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

std::string KmlText(const FixTrack& track) {
  const bool allHigh = std::all_of(track.fixes.begin(), track.fixes.end(),
                                   [](const Fix& f) { return f.altitude.has_value(); });
  std::string out;
  out.reserve(600 + track.fixes.size() * 360);
  out.append(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
      "  <Document>\n"
      "    <name>gps-capture</name>\n"
      "    <Style id=\"track\"><LineStyle><color>ff0000ff</color><width>3</width></LineStyle>"
      "</Style>\n"
      "    <Style id=\"fix\"><IconStyle><scale>0.5</scale></IconStyle></Style>\n");
  // One line for each stretch of fixes sent without a break of time between them.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < track.fixes.size(); ++i) {
    if (i == 0 || BreaksBetween(track.fixes[i - 1], track.fixes[i])) starts.push_back(i);
  }
  if (starts.empty()) starts.push_back(0);
  starts.push_back(track.fixes.size());
  for (std::size_t line = 0; line + 1 < starts.size(); ++line) {
    out.append("    <Placemark>\n      <name>Track");
    if (starts.size() > 2) out.append(" ").append(std::to_string(line + 1));
    out.append(
        "</name>\n"
        "      <styleUrl>#track</styleUrl>\n"
        "      <LineString>\n");
    // Absolute heights only when every fix has one; otherwise the line follows the ground.
    out.append(allHigh ? "        <altitudeMode>absolute</altitudeMode>\n"
                       : "        <tessellate>1</tessellate>\n");
    out.append("        <coordinates>\n");
    for (std::size_t i = starts[line]; i < starts[line + 1]; ++i) {
      out.append("          ").append(Coordinates(track.fixes[i])) += '\n';
    }
    out.append(
        "        </coordinates>\n"
        "      </LineString>\n"
        "    </Placemark>\n");
  }
  out.append(
      "    <Folder>\n"
      "      <name>Fixes</name>\n");
  int number = 0;
  for (const Fix& fix : track.fixes) {
    ++number;
    const std::string time = fix.day ? IsoUtcText(UtcMillis(fix)) : std::string();
    out.append("      <Placemark>\n        <name>");
    out.append(time.empty() ? "Fix " + std::to_string(number) : time).append("</name>\n");
    out.append("        <description>").append(Description(fix)).append("</description>\n");
    if (!time.empty()) out.append("        <TimeStamp><when>" + time + "</when></TimeStamp>\n");
    out.append("        <styleUrl>#fix</styleUrl>\n        <Point>");
    if (fix.altitude) out.append("<altitudeMode>absolute</altitudeMode>");
    out.append("<coordinates>").append(Coordinates(fix)).append("</coordinates></Point>\n");
    out.append("      </Placemark>\n");
  }
  out.append(
      "    </Folder>\n"
      "  </Document>\n"
      "</kml>\n");
  return out;
}

}  // namespace gps
