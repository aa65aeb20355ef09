// SPDX-License-Identifier: BSD-2-Clause
// The gpsd client's parts that need no gpsd: the address form and the sorting of lines.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sources/gpsd_address.h"
#include "sources/gpsd_connect.h"
#include "sources/gpsd_failure.h"
#include "sources/gpsd_json.h"
#include "sources/gpsd_lines.h"

namespace gps {
namespace {

TEST(GpsdAddress, ParsesTheFormsOfGpsdsOwnClients) {
  struct Case {
    const char* text;
    const char* host;
    uint16_t port;
    const char* device;
    const char* endpoint;
  };
  const Case cases[] = {
      {"", "127.0.0.1", 2947, "", "127.0.0.1:2947"},
      {"gpshost", "gpshost", 2947, "", "gpshost:2947"},
      {"10.0.0.7:3000", "10.0.0.7", 3000, "", "10.0.0.7:3000"},
      {"localhost:2947:/dev/pts/7", "localhost", 2947, "/dev/pts/7", "localhost:2947"},
      {"::/dev/pts/8", "127.0.0.1", 2947, "/dev/pts/8", "127.0.0.1:2947"},
      {"[::1]:2947", "::1", 2947, "", "[::1]:2947"},
      {"[::1]", "::1", 2947, "", "[::1]:2947"},
      {"[fe80::1%eth0]:2948:/dev/gps:0", "fe80::1%eth0", 2948, "/dev/gps:0", "[fe80::1%eth0]:2948"},
      // A host that begins with a bracket is printed in brackets, so that it reads back.
      {"[[odd]:7", "[odd", 7, "", "[[odd]:7"},
  };
  for (const Case& c : cases) {
    const auto a = ParseGpsdAddress(c.text);
    ASSERT_TRUE(a) << c.text;
    EXPECT_EQ(a->host, c.host) << c.text;
    EXPECT_EQ(a->port, c.port) << c.text;
    EXPECT_EQ(a->device, c.device) << c.text;
    EXPECT_EQ(GpsdEndpointText(*a), c.endpoint) << c.text;
    const auto again = ParseGpsdAddress(GpsdEndpointText(*a));
    ASSERT_TRUE(again) << c.text;
    EXPECT_EQ(again->host, a->host) << c.text;
  }
  for (const char* bad : {"host:0", "host:65536", "host:29x7", "host:-1", "[::1", "[]:2947",
                          "[::1]x", "host: 2947"}) {
    EXPECT_FALSE(ParseGpsdAddress(bad)) << bad;
  }
}

TEST(GpsdWatchRequest, AsksForNmeaOfEveryDeviceOrOfTheNamedOne) {
  EXPECT_EQ(GpsdWatchRequest({}), "?WATCH={\"enable\":true,\"nmea\":true}\n");
  GpsdAddress named;
  named.device = "/dev/a\"b\\c";
  EXPECT_EQ(GpsdWatchRequest(named),
            "?WATCH={\"enable\":true,\"nmea\":true,\"device\":\"/dev/a\\\"b\\\\c\"}\n");
  // A line end in the device would start a second gpsd command: it goes escaped.
  named.device = "/dev/x\n?DEVICE={\"path\":\"/dev/y\"}\r\x1b\x7f";
  EXPECT_EQ(GpsdWatchRequest(named),
            "?WATCH={\"enable\":true,\"nmea\":true,\"device\":\"/dev/x\\u000a?DEVICE={"
            "\\\"path\\\":\\\"/dev/y\\\"}\\u000d\\u001b\\u007f\"}\n");
}

TEST(GpsdJson, ReadsAStringMemberWhereverItStands) {
  struct Case {
    const char* json;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {R"({"class":"VERSION","release":"3.22"})", "VERSION"},
      {R"({ "class" : "VERSION" })", "VERSION"},
      {"{\"release\":\"3.22\",\n\t\"class\":\"VERSION\"}", "VERSION"},
      {R"({"devices":[{"class":"DEVICE"}],"class":"DEVICES"})", "DEVICES"},
      {R"({"note":"\"class\":\"VERSION\"","class":"ERROR"})", "ERROR"},
      {R"({"class":"V\u0045RSION\n"})", "VERSION\n"},
      {R"({"release":"\"class\":\"VERSION\""})", std::nullopt},
      {R"({"class":3})", std::nullopt},
      {R"({"class":"VERS)", std::nullopt},
      {R"([{"class":"VERSION"}])", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonStringMember(c.json, "class"), c.value) << c.json;
}

TEST(GpsdJson, ReadsTheObjectsOfAnArrayMember) {
  using Objects = std::vector<std::string_view>;
  struct Case {
    const char* json;
    Objects objects;
  };
  const Case cases[] = {
      {R"({"class":"DEVICES","devices":[{"path":"/dev/a","x":[1,{"y":"]"}]}, {"path":"/dev/b"}]})",
       {R"({"path":"/dev/a","x":[1,{"y":"]"}]})", R"({"path":"/dev/b"})"}},
      {R"({"devices":[],"class":"DEVICES"})", {}},
      {R"({"note":"\"devices\":[{}]","devices":[{}]})", {"{}"}},
      {R"({"devices":[{"path":"/dev/a"},3]})", {}},
      {R"({"devices":{"path":"/dev/a"}})", {}},
      {R"({"devices":[{"path":"/dev/a"})", {}},
      {R"({"class":"DEVICES"})", {}},
      {R"([{"devices":[{}]}])", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JsonObjectsOfMember(c.json, "devices"), c.objects) << c.json;
  const std::string_view device = JsonObjectsOfMember(cases[0].json, "devices")[1];
  EXPECT_EQ(JsonStringMember(device, "path"), "/dev/b");
}

TEST(GpsdFailureText, AddressAndAnswerOfOthersArePrintedEscaped) {
  GpsdAddress address;
  address.host = "evil\x1b[2J\nhost";
  address.device = "/dev/x\nkind GPGGA";
  GpsdFailure device{GpsdFailure::Reason::kUnknownDevice, 0, {}};
  const std::string unknown = GpsdFailureText(address, device);
  EXPECT_EQ(unknown.find('\n'), std::string::npos) << unknown;
  EXPECT_EQ(unknown.find('\x1b'), std::string::npos) << unknown;
  EXPECT_NE(unknown.find("evil\\x1b[2J\\nhost:2947: no device /dev/x\\nkind GPGGA"),
            std::string::npos)
      << unknown;
  GpsdFailure refused{GpsdFailure::Reason::kRefused, 0, "bad\rdevice\x07"};
  EXPECT_NE(GpsdFailureText(address, refused).find("(bad\\rdevice\\x07)"), std::string::npos);
  const std::string dropped = GpsdDroppedText(address, 3);
  EXPECT_EQ(dropped.find('\n'), std::string::npos) << dropped;
}

std::string Text(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

TEST(GpsdLines, KeepsNmeaByteForByteAndSortsOutJsonAndJunk) {
  const std::string gga = "$GPGGA,1*00\r\n";
  const std::string ais = "!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24\r\n";
  const std::string lfOnly = "$GPRMC,2*00\n";
  const std::string stream = "{\"class\":\"VERSION\"}\r\n" + gga + "garbage\r\n" + ais + "\r\n" +
                             "$GP\x01"
                             "bad*00\r\n" +
                             lfOnly + "{\"class\":\"DEVICE\"}\r\n";
  // However the bytes are cut into reads, the result is the same.
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, stream.size()}) {
    GpsdLines lines;
    std::vector<uint8_t> nmea;
    std::vector<std::string> json;
    for (std::size_t i = 0; i < stream.size(); i += piece) {
      const std::string part = stream.substr(i, piece);
      lines.Feed({reinterpret_cast<const uint8_t*>(part.data()), part.size()}, nmea, &json);
    }
    EXPECT_EQ(Text(nmea), gga + ais + lfOnly) << piece;
    EXPECT_EQ(json, (std::vector<std::string>{"{\"class\":\"VERSION\"}", "{\"class\":\"DEVICE\"}"}))
        << piece;
    EXPECT_EQ(lines.Dropped(), 2u) << piece;
  }
}

TEST(GpsdLines, DropsALineLongerThanTheLimitAndHoldsNoMoreThanOneLine) {
  const std::string tail = "$GPZDA,2*00\r\n";
  for (std::size_t length : {kMaxGpsdLine - 2, kMaxGpsdLine - 1, kMaxGpsdLine, 100000ul}) {
    std::string line = "$" + std::string(length - 3, 'A') + "\r\n";  // length bytes in all
    GpsdLines lines;
    std::vector<uint8_t> nmea;
    const std::string stream = line + tail;
    lines.Feed({reinterpret_cast<const uint8_t*>(stream.data()), stream.size()}, nmea, nullptr);
    const bool fits = length <= kMaxGpsdLine;
    EXPECT_EQ(Text(nmea), fits ? line + tail : tail) << length;
    EXPECT_EQ(lines.Dropped(), fits ? 0u : 1u) << length;
  }
}

}  // namespace
}  // namespace gps
