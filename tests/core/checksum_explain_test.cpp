// SPDX-License-Identifier: BSD-2-Clause
#include "core/checksum_explain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/nmea_sentence.h"

namespace gps::nmea {
namespace {

using D = ChecksumDiagnosis;

// The classic GGA and RMC of the NMEA 0183 descriptions, and an RMB whose sum is below 0x10.
constexpr std::string_view kGga =
    "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";  // sum 47
constexpr std::string_view kRmc =
    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W";  // sum 6A
constexpr std::string_view kRmb = "$GPRMB,V,,,,,,,,,,,,A,S";              // sum 0E

std::string Join(std::string_view a, std::string_view b) {
  return std::string(a) + std::string(b);
}

struct Case {
  std::string name;
  std::string line;
  std::size_t minFields;
  uint8_t computed;
  bool good;
  std::vector<D> diagnoses;
};

TEST(ChecksumExplain, DiagnosesTheUsualMistakes) {
  const std::string longBody =
      "$GPGGA,123519.000000,4807.0380000000,N,01131.0000000000,E,1,08,0.9,545.4,M,46.9,M,,";
  uint8_t longSum = 0;
  for (const char c : longBody.substr(1)) longSum ^= static_cast<uint8_t>(c);
  const std::vector<Case> cases = {
      {"GGA as the standard shows it", Join(kGga, "*47"), 14, 0x47, true, {}},
      {"RMC as the standard shows it", Join(kRmc, "*6A"), 11, 0x6A, true, {}},
      {"$ included", Join(kGga, "*63"), 14, 0x47, false, {D::LeadIncluded}},
      {"* included", Join(kGga, "*6D"), 14, 0x47, false, {D::StarIncluded}},
      {"$ and * included", Join(kGga, "*49"), 14, 0x47, false, {D::LeadAndStarIncluded}},
      {"lower case", Join(kRmc, "*6a"), 11, 0x6A, true, {D::LowerCase}},
      {"lower case of a wrong sum",
       Join(kRmc, "*4e"),
       11,
       0x6A,
       false,
       {D::LeadIncluded, D::LowerCase}},
      {"one hex digit", Join(kRmb, "*E"), 0, 0x0E, false, {D::OneDigit}},
      {"no checksum", std::string(kGga), 14, 0x47, false, {D::NoChecksum}},
      {"missing *", Join(kGga, "47"), 14, 0x47 ^ '4' ^ '7', false, {D::StarMissing}},
      {"cut after the first digit", Join(kGga, "*4"), 14, 0x47, false, {D::CutShort}},
      {"cut after the *", Join(kGga, "*"), 14, 0x47, false, {D::CutShort}},
      {"cut inside the fields", "$GPGGA,123519,4807.038,N,011", 14, 0, false, {D::CutShort}},
      {"two lines glued",
       Join("$GPGGA,123519,4807.0", Join(kRmc, "*6A")),
       14,
       0,
       false,
       {D::Glued}},
      {"characters after the sum", Join(kGga, "*470"), 14, 0x47, false, {D::TrailingText}},
      {"a character NMEA does not allow",
       "$GPGLL,4916.45,N,12311.12,W,225444,A~*4F",
       0,
       0x4F,
       true,
       {D::BadCharacter}},
      {"a control byte changed on the way",
       Join("$GPGLL,4916.45,N,12311.12,W,225444,\x01", "*31"),
       0,
       0x31 ^ 'A' ^ 0x01,
       false,
       {D::Mismatch, D::BadCharacter}},
      {"over 82 characters", longBody + "*" + HexByte(longSum), 14, longSum, true, {D::TooLong}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChecksumExplanation e = ExplainChecksum(c.line, c.minFields);
    if (c.name != "two lines glued" && c.name != "cut inside the fields") {
      EXPECT_EQ(e.computed, c.computed);
    }
    EXPECT_EQ(e.good, c.good);
    EXPECT_EQ(e.diagnoses, c.diagnoses);
  }
}

TEST(ChecksumExplain, WorksOutEveryCharacterBetweenTheLeadAndTheStar) {
  const ChecksumExplanation e = ExplainChecksum("$GPGLL,4916.45,N,12311.12,W,225444,A*31");
  ASSERT_EQ(e.steps.size(), 35u);  // "GPGLL,...,A"
  EXPECT_EQ(e.steps[0].column, 2u);
  EXPECT_EQ(e.steps[0].character, 'G');
  EXPECT_EQ(e.steps[0].code, 0x47);
  EXPECT_EQ(e.steps[0].running, 0x47);
  EXPECT_EQ(e.steps[1].character, 'P');
  EXPECT_EQ(e.steps[1].running, 0x47 ^ 0x50);
  EXPECT_EQ(e.steps.back().character, 'A');
  EXPECT_EQ(e.steps.back().running, 0x31);
  EXPECT_EQ(e.computed, 0x31);
  EXPECT_TRUE(e.hasStar);
  EXPECT_EQ(e.transmitted, "31");
  EXPECT_TRUE(e.good);
  EXPECT_TRUE(e.diagnoses.empty());
}

TEST(ChecksumExplain, GluedLinesExplainTheFirstSentenceOnly) {
  const std::string line = Join("$GPGGA,123519,4807.0", Join(kRmc, "*6A"));
  const ChecksumExplanation e = ExplainChecksum(line, 14);
  EXPECT_EQ(e.sentence, "$GPGGA,123519,4807.0");
  EXPECT_EQ(e.gluedColumn, 21u);
  EXPECT_FALSE(e.hasStar);
  EXPECT_EQ(e.steps.size(), 19u);
}

TEST(ChecksumExplain, MessagesSayWhatWasSentAndWhatIsRight) {
  EXPECT_EQ(ChecksumMessage(ExplainChecksum(Join(kGga, "*63"))),
            "transmitted 63, computed 47: the \"$\" is included in the XOR");
  EXPECT_EQ(ChecksumMessage(ExplainChecksum(std::string(kGga), 14)),
            "no checksum, computed 47: no \"*\" and no checksum");
  EXPECT_EQ(ChecksumMessage(ExplainChecksum(Join(kGga, "*"), 14)),
            "transmitted nothing, computed 47: the line is cut short");
  EXPECT_EQ(ChecksumMessage(ExplainChecksum(Join(kGga, "*\x01\x02"))),
            "transmitted \\x01\\x02, computed 47: a character changed on the way, or the sender "
            "sums wrongly");
  EXPECT_EQ(ChecksumMessage(ExplainChecksum(Join("!AIVDM,1,1", "*76"))),
            "transmitted 76, computed 57: the \"!\" is included in the XOR");
}

}  // namespace
}  // namespace gps::nmea
