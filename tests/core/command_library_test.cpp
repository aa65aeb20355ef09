// SPDX-License-Identifier: BSD-2-Clause
#include "core/command_library.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/nmea_command.h"

namespace gps::nmea {
namespace {

using C = CommandRisk;
using R = ReceiverFamily;

// The maker codes each family's commands begin with.
std::vector<std::string_view> MakersOf(ReceiverFamily family) {
  switch (family) {
    case R::MediaTek:
      return {"PMTK"};
    case R::UBlox:
      return {"PUBX,"};
    case R::Quectel:
      return {"PAIR", "PQTM"};
    case R::Casic:
      return {"PCAS"};
    case R::Sirf:
      return {"PSRF"};
  }
  return {};
}

TEST(CommandLibrary, EveryBodyComposesAsItIsAndBelongsToItsFamily) {
  std::set<std::string_view> ids;
  int lastFamily = -1;
  for (const LibraryCommand& c : CommandLibrary()) {
    SCOPED_TRACE(std::string(c.id));
    EXPECT_TRUE(ids.insert(c.id).second) << "the id is used twice";
    EXPECT_GE(static_cast<int>(c.family), lastFamily) << "grouped by family in order";
    lastFamily = static_cast<int>(c.family);
    EXPECT_FALSE(c.title.empty());
    EXPECT_FALSE(c.description.empty());

    const ComposedCommand composed = ComposeCommand(c.body);
    EXPECT_TRUE(composed.Sendable());
    EXPECT_TRUE(composed.problems.empty());
    EXPECT_EQ(composed.body, c.body);
    EXPECT_EQ(composed.wire, WireSentence(c.body));

    bool madeByFamily = false;
    for (const std::string_view maker : MakersOf(c.family)) {
      madeByFamily = madeByFamily || c.body.substr(0, maker.size()) == maker;
    }
    EXPECT_TRUE(madeByFamily);

    // The fields explained are the body's fields after its name ("PUBX,40" is a name).
    if (!c.fields.empty()) {
      const std::size_t nameFields = c.family == R::UBlox ? 2 : 1;
      EXPECT_EQ(BodyFields(c.body).size() - nameFields, c.fields.size());
    }
    for (const CommandField& f : c.fields) {
      EXPECT_FALSE(f.name.empty());
      EXPECT_FALSE(f.meaning.empty());
    }
  }
}

TEST(CommandLibrary, RiskAndSpeedOfEveryCommand) {
  struct Expected {
    C risk;
    std::optional<uint32_t> speed;
  };
  const std::map<std::string_view, Expected> expected = {
      {"PMTK220", {C::None, {}}},
      {"PMTK314", {C::None, {}}},
      {"PMTK101", {C::Restarts, {}}},
      {"PMTK102", {C::Restarts, {}}},
      {"PMTK103", {C::Restarts, {}}},
      {"PMTK104", {C::Erases, {}}},
      {"PMTK251", {C::ChangesSpeed, 38400}},
      {"PMTK605", {C::None, {}}},
      {"PUBX00", {C::None, {}}},
      {"PUBX40", {C::None, {}}},
      {"PUBX41", {C::ChangesSpeed, 38400}},
      {"PAIR050", {C::None, {}}},
      {"PAIR062", {C::None, {}}},
      {"PAIR864", {C::ChangesSpeed, 115200}},
      {"PAIR004", {C::Restarts, {}}},
      {"PAIR005", {C::Restarts, {}}},
      {"PAIR006", {C::Restarts, {}}},
      {"PAIR007", {C::Erases, {}}},
      {"PQTMVERNO", {C::None, {}}},
      {"PQTMSAVEPAR", {C::None, {}}},
      {"PCAS01", {C::ChangesSpeed, 9600}},
      {"PCAS02", {C::None, {}}},
      {"PCAS03", {C::None, {}}},
      {"PCAS10HOT", {C::Restarts, {}}},
      {"PCAS10WARM", {C::Restarts, {}}},
      {"PCAS10COLD", {C::Restarts, {}}},
      {"PCAS10FACTORY", {C::Erases, {}}},
      {"PSRF100", {C::ChangesSpeed, 9600}},
      {"PSRF103", {C::None, {}}},
  };
  std::size_t seen = 0;
  for (const LibraryCommand& c : CommandLibrary()) {
    SCOPED_TRACE(std::string(c.id));
    const auto e = expected.find(c.id);
    ASSERT_NE(e, expected.end()) << "a command without an expected risk";
    ++seen;
    EXPECT_EQ(RiskOf(c.body), e->second.risk);
    EXPECT_EQ(SpeedAfter(c.body), e->second.speed);
    // A speed is known exactly for the commands that change it.
    EXPECT_EQ(SpeedAfter(c.body).has_value(), RiskOf(c.body) == C::ChangesSpeed);
  }
  EXPECT_EQ(seen, expected.size()) << "an expected command is missing from the library";
}

TEST(CommandLibrary, RiskOfTypedBodies) {
  const std::vector<std::pair<std::string_view, C>> cases = {
      {"", C::None},
      {"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", C::None},
      {"PMTK251,9600", C::ChangesSpeed},
      {"PMTK220,200", C::None},
      {"PMTK314,-1", C::None},
      {"PMTK127", C::Erases},
      {"PMTK184,1", C::Erases},
      {"PUBX,41,1,0007,0003,115200,0", C::ChangesSpeed},
      {"PUBX,41,2,0007,0003,9600,0", C::ChangesSpeed},
      {"PUBX,41,3,0007,0003,9600,0", C::None},  // USB has no speed
      {"PUBX,40,GSV,0,1,0,0,0,0", C::None},
      {"PAIR864,0,0,921600", C::ChangesSpeed},
      {"PAIR023", C::Restarts},
      {"PAIR514", C::Erases},
      {"PQTMRESTOREPAR", C::Erases},
      {"PCAS10,0", C::Restarts},
      {"PCAS10,3", C::Erases},
      {"PCAS10", C::Restarts},
      {"PSRF104,0,0,0,96000,0,0,12,4", C::Restarts},
      {"PSRF101,0,0,0,96000,0,0,12,8", C::Erases},
      {"PSRF100,0,38400,8,1,0", C::ChangesSpeed},
  };
  for (const auto& [body, risk] : cases) {
    SCOPED_TRACE(std::string(body));
    EXPECT_EQ(RiskOf(body), risk);
  }
}

TEST(CommandLibrary, SpeedAfterOnlyForSpeedsThePortCanOpen) {
  const std::vector<std::pair<std::string_view, std::optional<uint32_t>>> cases = {
      {"PMTK251,4800", 4800},
      {"PMTK251,115200", 115200},
      {"PMTK251,0", std::nullopt},  // "the default": which one is not said
      {"PMTK251,14400", std::nullopt},
      {"PMTK251,abc", std::nullopt},
      {"PMTK251", std::nullopt},
      {"PAIR864,0,0,57600", 57600},
      {"PAIR864,0,0,921600", std::nullopt},
      {"PCAS01,0", 4800},
      {"PCAS01,5", 115200},
      {"PCAS01,6", std::nullopt},
      {"PCAS01,-1", std::nullopt},
      {"PUBX,41,1,0007,0003,19200,0", 19200},
      {"PUBX,41,3,0007,0003,19200,0", std::nullopt},
      {"PSRF100,1,38400,8,1,0", 38400},
      {"PSRF100,1,1200,8,1,0", std::nullopt},
      {"PMTK220,1000", std::nullopt},
  };
  for (const auto& [body, speed] : cases) {
    SCOPED_TRACE(std::string(body));
    EXPECT_EQ(SpeedAfter(body), speed);
  }
}

TEST(CommandLibrary, RestartsAreLibraryCommandsOfTheirFamily) {
  std::map<std::string_view, const LibraryCommand*> byBody;
  for (const LibraryCommand& c : CommandLibrary()) byBody[c.body] = &c;
  for (const R family : {R::MediaTek, R::UBlox, R::Quectel, R::Casic, R::Sirf}) {
    for (const RestartKind kind :
         {RestartKind::Hot, RestartKind::Warm, RestartKind::Cold, RestartKind::Full}) {
      SCOPED_TRACE(std::string(FamilyName(family)) + " " + std::to_string(static_cast<int>(kind)));
      const std::optional<std::string_view> body = RestartBody(family, kind);
      const bool hasRestarts = family != R::UBlox && family != R::Sirf;
      ASSERT_EQ(body.has_value(), hasRestarts);
      if (!body) continue;
      const auto c = byBody.find(*body);
      ASSERT_NE(c, byBody.end());
      EXPECT_EQ(c->second->family, family);
      EXPECT_EQ(RiskOf(*body), kind == RestartKind::Full ? C::Erases : C::Restarts);
    }
  }
  EXPECT_EQ(RestartBody(R::MediaTek, RestartKind::Cold), "PMTK103");
  EXPECT_EQ(RestartBody(R::Quectel, RestartKind::Hot), "PAIR004");
  EXPECT_EQ(RestartBody(R::Casic, RestartKind::Warm), "PCAS10,1");
}

TEST(CommandLibrary, FamilyNamesAreDistinct) {
  std::set<std::string_view> names;
  for (const R family : {R::MediaTek, R::UBlox, R::Quectel, R::Casic, R::Sirf}) {
    EXPECT_FALSE(FamilyName(family).empty());
    EXPECT_TRUE(names.insert(FamilyName(family)).second);
  }
}

}  // namespace
}  // namespace gps::nmea
