// SPDX-License-Identifier: BSD-2-Clause
#include "core/command_reply.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "nmea_lines.h"

namespace gps::nmea {
namespace {

using V = ReplyVerdict;

struct Case {
  std::string sent;
  std::string line;  // a whole sentence, its checksum worked out
  std::optional<V> verdict;
};

Case Reply(std::string sent, std::string_view replyBody, std::optional<V> verdict) {
  return {std::move(sent), test::WithChecksum(replyBody), verdict};
}

TEST(MatchReply, TellsWhatTheReceiverSaidToTheCommandSent) {
  const std::vector<Case> cases = {
      // MediaTek: the flag of $PMTK001 for that command only.
      Reply("PMTK220,1000", "PMTK001,220,3", V::Done),
      Reply("PMTK220,1000", "PMTK001,220,2", V::Failed),
      Reply("PMTK220,1000", "PMTK001,220,1", V::Unsupported),
      Reply("PMTK220,1000", "PMTK001,220,0", V::Invalid),
      Reply("PMTK220,1000", "PMTK001,220,4", std::nullopt),
      Reply("PMTK220,1000", "PMTK001,220", std::nullopt),
      Reply("PMTK220,1000", "PMTK001,314,3", std::nullopt),
      Reply("PMTK314,1,1,1,1,1,5,0,0,0,0,0,0,0,0,0,0,0,0,0", "PMTK001,314,3", V::Done),
      Reply("PMTK314,-1", "PMTK001,220,3", std::nullopt),
      // A query is answered by its data sentence.
      Reply("PMTK605", "PMTK705,AXN_2.31_3339_13101700,5632,PA6H,1.0", V::Answer),
      Reply("PMTK605", "PMTK001,605,3", V::Done),
      Reply("PMTK414", "PMTK514,0,1,0,1,1,5,0,0,0,0,0,0,0,0,0,0,0,0,0", V::Answer),
      Reply("PMTK220,1000", "PMTK705,AXN_2.31_3339_13101700,5632,PA6H,1.0", std::nullopt),
      Reply("PMTK605", "PMTK514,0,1,0,1,1,5,0,0,0,0,0,0,0,0,0,0,0,0,0", std::nullopt),
      // A restart by the start-up message.
      Reply("PMTK103", "PMTK010,001", V::Done),
      Reply("PMTK103", "PMTK010,002", std::nullopt),
      Reply("PMTK220,1000", "PMTK010,001", std::nullopt),
      // Quectel PAIR: the result of $PAIR001 for that command only.
      Reply("PAIR050,1000", "PAIR001,050,0", V::Done),
      Reply("PAIR050,1000", "PAIR001,050,1", V::Processing),
      Reply("PAIR050,1000", "PAIR001,050,2", V::Failed),
      Reply("PAIR050,1000", "PAIR001,050,3", V::Unsupported),
      Reply("PAIR050,1000", "PAIR001,050,4", V::ParameterError),
      Reply("PAIR050,1000", "PAIR001,050,5", V::Busy),
      Reply("PAIR050,1000", "PAIR001,050,6", std::nullopt),
      Reply("PAIR050,1000", "PAIR001,062,0", std::nullopt),
      Reply("PAIR051", "PAIR051,1000", V::Answer),
      Reply("PAIR051", "PAIR050,1000", std::nullopt),
      // Quectel PQTM.
      Reply("PQTMSAVEPAR", "PQTMSAVEPAR,OK", V::Done),
      Reply("PQTMSAVEPAR", "PQTMSAVEPAR,ERROR,1", V::Failed),
      Reply("PQTMVERNO", "PQTMVERNO,LC29HDANR11A03S_RTK,2022/07/12,12:34:56", V::Answer),
      Reply("PQTMVERNO", "PQTMVERNO,ERROR,1", V::Failed),
      Reply("PQTMVERNO", "PQTMSAVEPAR,OK", std::nullopt),
      // u-blox: the poll is answered by that PUBX with its data; the settings by nothing.
      Reply("PUBX,00",
            "PUBX,00,081350.00,4717.113210,N,00833.915187,E,546.589,G3,2.1,2.0,0.007,77.52,"
            "0.007,,0.92,1.19,0.77,9,0,0",
            V::Answer),
      Reply("PUBX,00", "PUBX,00", std::nullopt),
      Reply("PUBX,00", "PUBX,04,073731.00,091202,113851.00,1196,15D,1930035,-2660.664,43",
            std::nullopt),
      Reply("PUBX,40,GLL,0,0,0,0,0,0", "PUBX,40,GLL,0,0,0,0,0,0", std::nullopt),
      // SiRF: the query of PSRF103 by the sentence it asked for, of any talker.
      Reply("PSRF103,00,01,00,01", "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
            V::Answer),
      Reply("PSRF103,04,01,00,01",
            "GNRMC,081411.000,A,5541.1955,N,03737.2872,E,0.60,301.29,260514,,,A", V::Answer),
      Reply("PSRF103,00,01,00,01",
            "GNRMC,081411.000,A,5541.1955,N,03737.2872,E,0.60,301.29,260514,,,A", std::nullopt),
      Reply("PSRF103,00,00,01,01", "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
            std::nullopt),
      // What answers no command.
      Reply("PCAS02,1000", "GPTXT,01,01,02,ANTSTATUS=OPEN", std::nullopt),
      Reply("PMTK220,1000", "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
            std::nullopt),
      {"PMTK220,1000", "$PMTK001,220,3*00", std::nullopt},  // its checksum is wrong
      {"PMTK220,1000", "PMTK001,220,3", std::nullopt},      // not a sentence
      {"PMTK220,1000", "!PMTK001,220,3*30", std::nullopt},  // not a "$" sentence
      {"", test::WithChecksum("PMTK001,220,3"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent + " <- " + c.line);
    EXPECT_EQ(MatchReply(c.sent, c.line), c.verdict);
  }
}

TEST(ExpectsReply, OnlyWhereTheFamilyAnswers) {
  const std::vector<std::pair<std::string_view, bool>> cases = {
      {"PMTK220,1000", true},
      {"PMTK605", true},
      {"PMTK103", true},
      {"PMTK251,38400", true},
      {"PAIR050,1000", true},
      {"PAIR864,0,0,115200", true},
      {"PQTMSAVEPAR", true},
      {"PUBX,00", true},
      {"PUBX,40,GLL,0,0,0,0,0,0", false},
      {"PUBX,41,1,0007,0003,38400,0", false},
      {"PCAS03,1,0,1,1,1,0,0,0,0,0,,,0,0,,,,0", false},
      {"PCAS10,2", false},
      {"PSRF100,1,9600,8,1,0", false},
      {"PSRF103,00,01,00,01", true},
      {"PSRF103,00,00,01,01", false},
      {"GPGGA,1", false},
      {"", false},
  };
  for (const auto& [body, expects] : cases) {
    SCOPED_TRACE(std::string(body));
    EXPECT_EQ(ExpectsReply(body), expects);
  }
}

TEST(ReplyWords, EveryVerdictHasItsOwnWords) {
  std::set<std::string_view> words;
  for (const V v : {V::Invalid, V::Unsupported, V::Failed, V::Done, V::Processing, V::Busy,
                    V::ParameterError, V::Answer}) {
    EXPECT_FALSE(ReplyWords(v).empty());
    EXPECT_TRUE(words.insert(ReplyWords(v)).second);
    EXPECT_EQ(IsAcknowledgement(v), v == V::Done || v == V::Answer);
  }
  EXPECT_EQ(ReplyWords(V::Done), "выполнено");
  EXPECT_EQ(ReplyWords(V::Unsupported), "не поддерживается");
}

}  // namespace
}  // namespace gps::nmea
