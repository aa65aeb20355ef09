// SPDX-License-Identifier: BSD-2-Clause
// What comes from gpsd and what is sent to it: the lines of its stream, its reports and the
// address given on the command line.
//   - The stream cut into pieces where the input chooses gives the same NMEA bytes, reports
//     and dropped count as the stream read whole; only whole lines of printable ASCII with
//     their line end, at most kMaxGpsdLine bytes, pass as NMEA, and every report is a line
//     from "{" to "}" of at most kMaxGpsdLine - 1 bytes.
//   - A string written as a JSON member reads back as itself, whatever space and members
//     stand around it; a watch request for any device is one line.
//   - An address that parses survives being printed and parsed again.
//
// Input: two bytes of cut sizes' seed, then the stream (also taken as a string and an address).

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/session_report.h"
#include "fuzz_support.h"
#include "sources/gpsd_address.h"
#include "sources/gpsd_connect.h"
#include "sources/gpsd_json.h"
#include "sources/gpsd_lines.h"

namespace gps::fuzz {
namespace {

struct Sorted {
  std::vector<uint8_t> nmea;
  std::vector<std::string> json;
  uint64_t dropped = 0;
};

Sorted Sort(std::span<const uint8_t> stream, uint8_t seedA, uint8_t seedB) {
  Sorted out;
  GpsdLines lines;
  std::size_t cut = 1 + seedA;
  while (!stream.empty()) {
    const std::size_t n = std::min(cut, stream.size());
    lines.Feed(stream.first(n), out.nmea, &out.json);
    stream = stream.subspan(n);
    cut = 1 + static_cast<std::size_t>((cut * 7 + seedB) % 5000);
  }
  out.dropped = lines.Dropped();
  return out;
}

void CheckLines(std::span<const uint8_t> stream, uint8_t seedA, uint8_t seedB) {
  Sorted whole;
  {
    GpsdLines lines;
    lines.Feed(stream, whole.nmea, &whole.json);
    whole.dropped = lines.Dropped();
  }
  const Sorted cut = Sort(stream, seedA, seedB);
  GPS_CHECK(cut.nmea == whole.nmea);
  GPS_CHECK(cut.json == whole.json);
  GPS_CHECK(cut.dropped == whole.dropped);

  // Each NMEA line: a lead, printable ASCII, then CR LF or LF; the whole within the limit.
  std::size_t start = 0;
  for (std::size_t i = 0; i < whole.nmea.size(); ++i) {
    if (whole.nmea[i] != '\n') continue;
    std::size_t end = i;
    if (end > start && whole.nmea[end - 1] == '\r') --end;
    GPS_CHECK(i + 1 - start <= kMaxGpsdLine);
    GPS_CHECK(end > start);
    GPS_CHECK(whole.nmea[start] == '$' || whole.nmea[start] == '!');
    for (std::size_t k = start; k < end; ++k) {
      GPS_CHECK(whole.nmea[k] >= 0x20 && whole.nmea[k] < 0x7f);
    }
    start = i + 1;
  }
  GPS_CHECK(start == whole.nmea.size());  // nothing without its line end
  for (const std::string& report : whole.json) {
    GPS_CHECK(report.size() >= 2 && report.size() < kMaxGpsdLine);
    GPS_CHECK(report.front() == '{' && report.back() == '}');
    GPS_CHECK(report.find('\n') == std::string::npos);
    JsonStringMember(report, "class");  // any report: read without a fault
  }
}

void CheckJson(std::string_view text, uint8_t seed) {
  const std::string value = JsonString(text);
  GPS_CHECK(value.find('\n') == std::string::npos && value.find('\r') == std::string::npos);
  const std::string space = std::string(seed % 3, ' ') + std::string(seed % 2, '\t');
  const std::string first = "{" + space + R"("release")" + space + ":" + space +
                            R"({"a":["}",1,{"b":"\"x"}]},)" + space + R"("class")" + space + ":" +
                            space + value + space + "}";
  // Bytes that are no UTF-8 are written as U+FFFD: the rest reads back as it was.
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const std::string last = "{" + space + R"("class":)" + value + R"(,"x":1})";
  GPS_CHECK(JsonStringMember(first, "class").has_value());
  GPS_CHECK(JsonStringMember(last, "class") == JsonStringMember(first, "class"));
  if (ascii) GPS_CHECK(JsonStringMember(first, "class") == text);
  JsonStringMember(text, "class");  // anything at all: read without a fault

  GpsdAddress device;
  device.device = std::string(text);
  const std::string request = GpsdWatchRequest(device);
  GPS_CHECK(request.find('\n') == request.size() - 1);
  GPS_CHECK(request.find('\r') == std::string::npos);
  // One gpsd command, whose object names the device as given.
  GPS_CHECK(request.starts_with("?WATCH={"));
  const std::string_view object = std::string_view(request).substr(7, request.size() - 8);
  GPS_CHECK(text.empty() || !ascii || JsonStringMember(object, "device") == text);
}

void CheckAddress(std::string_view text) {
  const auto address = ParseGpsdAddress(text);
  if (!address) return;
  GPS_CHECK(address->port >= 1);
  const auto again = ParseGpsdAddress(GpsdEndpointText(*address));
  GPS_CHECK(again.has_value());
  GPS_CHECK(again->host == address->host);
  GPS_CHECK(again->port == address->port);
  GPS_CHECK(again->device.empty());
}

}  // namespace
}  // namespace gps::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::span<const uint8_t> stream(data + 2, size - 2);
  const std::string_view text(reinterpret_cast<const char*>(stream.data()), stream.size());
  gps::fuzz::CheckLines(stream, data[0], data[1]);
  gps::fuzz::CheckJson(text.substr(0, 512), data[0]);
  gps::fuzz::CheckAddress(text.substr(0, 512));
  return 0;
}
