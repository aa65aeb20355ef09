// SPDX-License-Identifier: BSD-2-Clause
#include "core/sentence_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "corpus.h"

namespace gps::nmea {
namespace {

std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Each body as a whole line: "$", the body, "*" and its right checksum, CR LF.
std::string Lines(const std::vector<std::string>& bodies) {
  std::string out;
  for (const std::string& body : bodies) {
    uint8_t sum = 0;
    for (const char c : body) sum ^= static_cast<uint8_t>(c);
    out += "$" + body + "*" + HexByte(sum) + "\r\n";
  }
  return out;
}

std::string Gga(const std::string& time, const std::string& talker = "GP",
                const std::string& latitude = "4807.038", const std::string& quality = "1") {
  return talker + "GGA," + time + "," + latitude + ",N,01131.000,E," + quality +
         ",08,0.9,545.4,M,46.9,M,,";
}

std::string Rmc(const std::string& time, const std::string& status = "A",
                const std::string& latitude = "4807.038", const std::string& date = "230394") {
  return "GPRMC," + time + "," + status + "," + latitude + ",N,01131.000,E,022.4,084.4," + date +
         ",003.1,W";
}

std::vector<std::string> RulesFound(std::string_view capture) {
  std::vector<std::string> names;
  for (const Finding& f : CheckCapture(Bytes(capture))) {
    names.emplace_back(RuleOf(f.rule).name);
  }
  return names;
}

struct RuleCase {
  std::string rule;
  std::string trips;     // a recording that breaks the rule
  std::string keeps;     // a near one that keeps it
  std::size_t tripLine;  // the line the finding is reported on
};

TEST(SentenceChecks, EachRuleTripsOnItsFaultAndOnlyThere) {
  const std::string gsv4 = "GPGSV,1,1,04,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45";
  const std::vector<RuleCase> cases = {
      {"checksum", Lines({Gga("123519")}) + "$GPGGA,123520,,,,,0,00,,,M,,M,,*00\r\n",
       Lines({Gga("123519"), Gga("123520")}), 2},
      {"line-too-long",
       Lines({Gga("123519"),
              "GPGGA,123520.000000,4807.0380000000,N,01131.0000000000,E,1,08,0.9,"
              "545.4,M,46.9,M,,"}),
       Lines({Gga("123519"), Gga("123520")}), 2},
      {"bad-character", Lines({"GPTXT,01,01,02,receiver ~ ready"}),
       Lines({"GPTXT,01,01,02,receiver - ready"}), 1},
      {"out-of-range", Lines({Gga("123519"), Gga("123520", "GP", "9100.000")}),
       Lines({Gga("123519"), Gga("123520", "GP", "8959.999")}), 2},
      {"out-of-range", Lines({"GPGSV,1,1,01,07,95,083,46"}), Lines({"GPGSV,1,1,01,07,90,083,46"}),
       1},
      {"out-of-range", Lines({"GPGSV,1,1,01,07,45,083,120"}), Lines({"GPGSV,1,1,01,07,45,083,99"}),
       1},
      {"out-of-range", Lines({"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.0,545.4,M,46.9,M,,"}),
       Lines({Gga("123519")}), 1},
      {"out-of-range", Lines({"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,F,46.9,M,,"}),
       Lines({Gga("123519")}), 1},
      {"gsv-sequence",
       Lines({"GPGSV,3,1,09,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45",
              "GPGSV,3,3,09,09,40,083,46"}),
       Lines({"GPGSV,3,1,09,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45",
              "GPGSV,3,2,09,05,40,083,46,06,17,308,41,07,07,344,39,08,22,228,45",
              "GPGSV,3,3,09,09,40,083,46"}),
       2},
      {"gsv-sequence", Lines({"GPGSV,1,1,05,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45"}),
       Lines({gsv4}), 1},
      {"gsa-not-in-gsv",
       Lines({Gga("123519"), "GPGSA,A,3,01,02,05,,,,,,,,,,1.8,0.9,1.5", gsv4, Gga("123520")}),
       Lines({Gga("123519"), "GPGSA,A,3,01,02,04,,,,,,,,,,1.8,0.9,1.5", gsv4, Gga("123520")}), 2},
      {"gga-rmc-disagree", Lines({Gga("123519"), Rmc("123519", "V")}),
       Lines({Gga("123519"), Rmc("123519", "A")}), 2},
      {"gga-rmc-disagree", Lines({Gga("123519"), Rmc("123519", "A", "4807.138")}),
       Lines({Gga("123519"), Rmc("123519", "A", "4807.038"), Rmc("123520", "A", "4807.138")}), 2},
      // An RMC with the time of neither GGA around it: an older second sent again.
      {"gga-rmc-disagree", Lines({Gga("123519"), Rmc("123518"), Gga("123520")}),
       Lines({Rmc("123519"), Gga("123519"), Rmc("123520"), Gga("123520")}), 2},
      {"gga-rmc-disagree",
       Lines({Gga("123519.00"), Gga("123520.00"), Rmc("123520.50"), Gga("123521.00")}),
       Lines({Gga("123519.00"), Gga("123520.00"), Rmc("123521.00"), Gga("123522.00")}), 3},
      {"time-backwards", Lines({Gga("123520"), Gga("123519")}),
       Lines({Gga("123519"), Gga("123520")}), 2},
      {"time-jump", Lines({Gga("123519"), Gga("123520"), Gga("123521"), Gga("123530")}),
       Lines({Gga("235958"), Gga("235959"), Gga("000000"), Gga("000001")}), 4},
      {"time-repeat", Lines({Gga("123519"), Gga("123519", "GP", "4807.039")}),
       Lines({Gga("123519"), Gga("123519"), Gga("123520", "GP", "4807.039")}), 2},
      {"week-rollover",
       Lines({Rmc("123519", "A", "4807.038", "060419"), "GPZDA,123519,21,08,1999,00,00"}),
       Lines({Rmc("123519", "A", "4807.038", "060419"), "GPZDA,123519,06,04,2019,00,00"}), 2},
      // Apart every second, the same way: one finding, where they part.
      {"week-rollover",
       Lines({Rmc("123519", "A", "4807.038", "060419"), "GPZDA,123519,21,08,1999,00,00",
              Rmc("123520", "A", "4807.038", "060419"), "GPZDA,123520,21,08,1999,00,00",
              Rmc("123521", "A", "4807.038", "060419"), "GPZDA,123521,21,08,1999,00,00"}),
       Lines({Rmc("123519", "A", "4807.038", "060419"), "GPZDA,123519,06,04,2019,00,00",
              Rmc("123520", "A", "4807.038", "060419"), "GPZDA,123520,06,04,2019,00,00"}),
       2},
      {"date-jump",
       Lines({Rmc("235959", "A", "4807.038", "010120"), Rmc("000000", "A", "4807.038", "050120")}),
       Lines({Rmc("235959", "A", "4807.038", "010120"), Rmc("000000", "A", "4807.038", "020120")}),
       2},
      {"talker-mix", Lines({Gga("123519"), Gga("123519", "GL")}),
       Lines({Gga("123519"), Gga("123519", "GL"), Gga("123519", "GN")}), 2},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.rule + " on\n" + c.trips);
    const std::vector<Finding> tripped = CheckCapture(Bytes(c.trips));
    ASSERT_EQ(tripped.size(), 1u) << (tripped.empty() ? "" : tripped[0].message);
    EXPECT_EQ(RuleOf(tripped[0].rule).name, c.rule) << tripped[0].message;
    EXPECT_EQ(tripped[0].at.line, c.tripLine);
    EXPECT_EQ(RulesFound(c.keeps), std::vector<std::string>{}) << c.keeps;
  }
}

TEST(SentenceChecks, EveryRuleHasAFixedNameAndOneEntry) {
  std::vector<std::string> names;
  for (const CheckRule& r : CheckRules()) {
    EXPECT_EQ(&RuleOf(r.id), &r);
    names.emplace_back(r.name);
  }
  for (const char* required :
       {"checksum", "line-too-long", "gga-rmc-disagree", "gsa-not-in-gsv", "gsv-sequence",
        "time-backwards", "time-jump", "week-rollover", "talker-mix", "out-of-range"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), required), names.end()) << required;
  }
}

TEST(SentenceChecks, FindingsLinkTheSentencesCompared) {
  const std::string capture = Lines({Gga("123519"), Rmc("123519", "V")});
  const std::vector<Finding> found = CheckCapture(Bytes(capture));
  ASSERT_EQ(found.size(), 1u);
  const SentenceRef rmc{capture.find("$GPRMC"), 2};
  EXPECT_EQ(found[0].at, rmc);
  const std::vector<SentenceRef> gga{SentenceRef{0, 1}};
  EXPECT_EQ(found[0].related, gga);
  EXPECT_EQ(FindingLine("a.gps", found[0]),
            "a.gps:2: error: gga-rmc-disagree: GPGGA and GPRMC of UTC 12:35:19 disagree on the "
            "fix: fix quality 1, status V");
  EXPECT_EQ(FindingJson("a\"b.gps", found[0]),
            "{\"file\": \"a\\\"b.gps\", \"line\": 2, \"severity\": \"error\", \"rule\": "
            "\"gga-rmc-disagree\", \"message\": \"GPGGA and GPRMC of UTC 12:35:19 disagree on the "
            "fix: fix quality 1, status V\"}");
}

std::vector<std::string> Described(const std::vector<Finding>& findings) {
  std::vector<std::string> out;
  for (const Finding& f : findings) {
    out.push_back(std::to_string(f.at.offset) + " " + FindingLine("x", f));
  }
  return out;
}

// Pieces of any size give what the whole gives: a line cut between two pieces is read whole.
TEST(SentenceChecks, PiecesOfAnySizeFindTheSame) {
  const auto path = test::CorpusDir() / "gp-320fw-2019-04-06-overflow.gps";
  const auto bytes = test::ReadBytes(path);
  const auto whole = Described(CheckCapture(bytes));
  ASSERT_FALSE(whole.empty());
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    SCOPED_TRACE(piece);
    std::vector<Finding> found;
    SentenceChecker checker([&](const Finding& f) { found.push_back(f); });
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      checker.Add(std::span(bytes).subspan(at, std::min(piece, bytes.size() - at)));
    }
    checker.Finish();
    EXPECT_EQ(Described(found), whole);
  }
}

// The recorded corpus against its golden findings (scripts/update-golden.sh writes them with
// gps-capture --check).
TEST(SentenceChecks, CorpusMatchesGoldenFiles) {
  for (const auto& path : test::CorpusFiles()) {
    SCOPED_TRACE(path.string());
    // As a recording is read: up to its end or its first 0x1A.
    auto bytes = test::ReadBytes(path);
    bytes.erase(std::find(bytes.begin(), bytes.end(), uint8_t{0x1A}), bytes.end());
    std::string out;
    for (const Finding& f : CheckCapture(bytes)) {
      out += FindingLine(path.filename().string(), f) + "\n";
    }
    auto golden = path;
    golden.replace_extension(".check");
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << "no golden file " << golden;
    const std::string expected{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(out, expected);
  }
}

}  // namespace
}  // namespace gps::nmea
