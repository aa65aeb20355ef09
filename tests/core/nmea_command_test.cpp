// SPDX-License-Identifier: BSD-2-Clause
#include "core/nmea_command.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/checksum_explain.h"

namespace gps::nmea {
namespace {

using P = CommandProblem;

struct Sendable {
  std::string name;
  std::string typed;
  std::string wire;
  bool leadAdded;
  bool checksumAdded;
  std::vector<P> problems;
};

TEST(ComposeCommand, AddsWhatIsMissingAndPutsTheExactBytesOnTheWire) {
  // 76 characters of body make 82 with "$", "*hh" and CR LF: the most NMEA 0183 allows.
  const std::string longest = "PMTK314," + std::string(68, '0');
  const std::string tooLong = longest + "0";
  const std::vector<Sendable> cases = {
      {"body only", "PMTK220,1000", "$PMTK220,1000*1F\r\n", true, true, {}},
      {"with the lead", "$PMTK220,1000", "$PMTK220,1000*1F\r\n", false, true, {}},
      {"whole", "$PMTK220,1000*1F", "$PMTK220,1000*1F\r\n", false, false, {}},
      {"lower-case checksum", "$PMTK220,1000*1f", "$PMTK220,1000*1F\r\n", false, false, {}},
      {"checksum without the lead", "PUBX,00*33", "$PUBX,00*33\r\n", true, false, {}},
      {"with its CR LF and spaces around",
       "  $PMTK314,1,1,1,1,1,5,0,0,0,0,0,0,0,0,0,0,0,0,0*2C \r\n",
       "$PMTK314,1,1,1,1,1,5,0,0,0,0,0,0,0,0,0,0,0,0,0*2C\r\n",
       false,
       false,
       {}},
      {"a lone LF", "PSRF103,00,01,00,01\n", "$PSRF103,00,01,00,01*25\r\n", true, true, {}},
      {"a space inside is kept", "PMTK 220,1000", "$PMTK 220,1000*3F\r\n", true, true, {}},
      {"Quectel", "PAIR864,0,0,115200", "$PAIR864,0,0,115200*1B\r\n", true, true, {}},
      {"82 characters",
       longest,
       "$" + longest + "*" + HexByte(ChecksumOf(longest)) + "\r\n",
       true,
       true,
       {}},
      {"83 characters: warned, still sent",
       tooLong,
       "$" + tooLong + "*" + HexByte(ChecksumOf(tooLong)) + "\r\n",
       true,
       true,
       {P::TooLong}},
  };
  for (const Sendable& c : cases) {
    SCOPED_TRACE(c.name);
    const ComposedCommand composed = ComposeCommand(c.typed);
    EXPECT_TRUE(composed.Sendable());
    EXPECT_EQ(composed.wire, c.wire);
    EXPECT_EQ(composed.leadAdded, c.leadAdded);
    EXPECT_EQ(composed.checksumAdded, c.checksumAdded);
    EXPECT_EQ(composed.problems, c.problems);
    EXPECT_EQ(composed.wire, WireSentence(composed.body));
    // What goes out is a sentence whose checksum the program's own check finds good.
    const std::string line = composed.wire.substr(0, composed.wire.size() - 2);
    EXPECT_TRUE(ExplainChecksum(line).good);
    EXPECT_EQ(ExplainChecksum(line).computed, composed.checksum);
  }
}

struct Refused {
  std::string name;
  std::string typed;
  std::vector<P> problems;
  std::optional<uint8_t> typedChecksum;
};

TEST(ComposeCommand, RefusesWhatCannotBeSent) {
  const std::string longBad = "PMTK\x01" + std::string(80, '1');
  const std::vector<Refused> cases = {
      {"nothing", "", {P::Empty}, std::nullopt},
      {"spaces only", "   ", {P::Empty}, std::nullopt},
      {"the lead only", "$", {P::Empty}, std::nullopt},
      {"a checksum only", "$*00", {P::Empty}, 0x00},
      {"a control character", "PMTK220,1000\x01", {P::ControlCharacter}, std::nullopt},
      {"a tab", "PMTK220,\t1000", {P::ControlCharacter}, std::nullopt},
      {"DEL", "PMTK220,1000\x7F", {P::ControlCharacter}, std::nullopt},
      {"two lines in one", "PMTK220,1000\r\nPMTK101", {P::ControlCharacter}, std::nullopt},
      {"a second lead", "PMTK220,10$00", {P::BadCharacter}, std::nullopt},
      {"the lead of encapsulated data", "!AIVDM,1", {P::BadCharacter}, std::nullopt},
      {"a tilde", "PMTK~220", {P::BadCharacter}, std::nullopt},
      {"a backslash", "PMTK\\220", {P::BadCharacter}, std::nullopt},
      {"a Cyrillic letter", "PMTK220,\xD0\x96", {P::BadCharacter}, std::nullopt},
      {"a second star", "$PMTK220,1000*1F*", {P::BadCharacter, P::BadChecksumText}, std::nullopt},
      {"a wrong checksum", "$PMTK220,1000*20", {P::WrongChecksum}, 0x20},
      {"a wrong checksum, the $ included", "PMTK220,1000*3B", {P::WrongChecksum}, 0x3B},
      {"one hex digit", "$PMTK220,1000*F", {P::BadChecksumText}, std::nullopt},
      {"a star without digits", "$PMTK220,1000*", {P::BadChecksumText}, std::nullopt},
      {"not hex", "$PMTK220,1000*1G", {P::BadChecksumText}, std::nullopt},
      {"a sign", "$PMTK220,1000*+F", {P::BadChecksumText}, std::nullopt},
      {"three digits", "$PMTK220,1000*1F0", {P::BadChecksumText}, std::nullopt},
      {"refusals first, then the warning",
       longBad + "$*XY",
       {P::ControlCharacter, P::BadCharacter, P::BadChecksumText, P::TooLong},
       std::nullopt},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    const ComposedCommand composed = ComposeCommand(c.typed);
    EXPECT_FALSE(composed.Sendable());
    EXPECT_TRUE(composed.wire.empty());
    EXPECT_EQ(composed.problems, c.problems);
    EXPECT_EQ(composed.typedChecksum, c.typedChecksum);
    for (const P p : c.problems) EXPECT_TRUE(composed.Has(p));
  }
}

TEST(ComposeCommand, AWrongChecksumComesWithTheRightOne) {
  const ComposedCommand composed = ComposeCommand("$PMTK220,1000*20");
  EXPECT_TRUE(composed.Has(P::WrongChecksum));
  EXPECT_EQ(composed.typedChecksum, 0x20);
  EXPECT_EQ(composed.checksum, 0x1F);
  EXPECT_EQ(composed.body, "PMTK220,1000");
  // The right one composes.
  EXPECT_EQ(ComposeCommand(composed.body + "*" + HexByte(composed.checksum)).wire,
            "$PMTK220,1000*1F\r\n");
}

TEST(ComposeCommand, OnlyTooLongIsAWarning) {
  for (const P p :
       {P::Empty, P::ControlCharacter, P::BadCharacter, P::WrongChecksum, P::BadChecksumText}) {
    EXPECT_TRUE(IsRefusal(p));
  }
  EXPECT_FALSE(IsRefusal(P::TooLong));
}

TEST(BodyFields, SplitsAtEveryComma) {
  EXPECT_EQ(BodyFields("PUBX,41,1,,0003"),
            (std::vector<std::string_view>{"PUBX", "41", "1", "", "0003"}));
  EXPECT_EQ(BodyFields("PMTK101"), (std::vector<std::string_view>{"PMTK101"}));
  EXPECT_EQ(BodyFields(""), (std::vector<std::string_view>{""}));
}

}  // namespace
}  // namespace gps::nmea
