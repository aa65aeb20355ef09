// SPDX-License-Identifier: BSD-2-Clause
#include "core/command_reply.h"

#include <array>
#include <string>
#include <vector>

#include "core/nmea_command.h"
#include "core/nmea_sentence.h"
#include "core/nmea_values.h"

namespace gps::nmea {
namespace {

using Fields = std::vector<std::string_view>;

std::string_view Field(const Fields& fields, std::size_t n) {
  return n < fields.size() ? fields[n] : std::string_view{};
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The command number of a "PMTK220" or "PAIR050": the text after the maker's four letters.
std::string_view CommandNumber(std::string_view name) {
  return name.substr(4);
}

// MediaTek: $PMTK001,<command>,<flag>; a query 4xx or 6xx is answered by the sentence 1xx
// above it ($PMTK705 for 605); a restart by the start-up message $PMTK010,001.
std::optional<ReplyVerdict> MediaTekReply(std::string_view sentName, const Sentence& line) {
  const std::string_view number = CommandNumber(sentName);
  if (line.address == "PMTK001") {
    if (line.Field(1) != number) return std::nullopt;
    static constexpr std::array kFlags = {ReplyVerdict::Invalid, ReplyVerdict::Unsupported,
                                          ReplyVerdict::Failed, ReplyVerdict::Done};
    const std::optional<int> flag = ParseInt(line.Field(2));
    if (!flag || *flag < 0 || *flag >= static_cast<int>(kFlags.size())) return std::nullopt;
    return kFlags[static_cast<std::size_t>(*flag)];
  }
  const std::optional<int> sent = ParseInt(number);
  if (!sent || number.size() != 3) return std::nullopt;
  if (*sent >= 101 && *sent <= 104 && line.address == "PMTK010" && line.Field(1) == "001") {
    return ReplyVerdict::Done;
  }
  const bool query = (*sent >= 400 && *sent <= 499) || (*sent >= 600 && *sent <= 699);
  std::string answer = "PMTK";
  answer += std::to_string(*sent + 100);
  if (query && line.address == answer) return ReplyVerdict::Answer;
  return std::nullopt;
}

// Quectel PAIR: $PAIR001,<command>,<result>; a query is answered by a sentence of its own
// name ("PAIR051" by "$PAIR051,1000").
std::optional<ReplyVerdict> PairReply(std::string_view sentName, const Sentence& line) {
  if (line.address == "PAIR001") {
    if (line.Field(1) != CommandNumber(sentName)) return std::nullopt;
    static constexpr std::array kResults = {ReplyVerdict::Done,           ReplyVerdict::Processing,
                                            ReplyVerdict::Failed,         ReplyVerdict::Unsupported,
                                            ReplyVerdict::ParameterError, ReplyVerdict::Busy};
    const std::optional<int> result = ParseInt(line.Field(2));
    if (!result || *result < 0 || *result >= static_cast<int>(kResults.size())) {
      return std::nullopt;
    }
    return kResults[static_cast<std::size_t>(*result)];
  }
  if (sentName != "PAIR001" && line.address == sentName) return ReplyVerdict::Answer;
  return std::nullopt;
}

// Quectel PQTM: $PQTM<command>,OK, $PQTM<command>,ERROR,<code>, or the data asked for.
std::optional<ReplyVerdict> PqtmReply(std::string_view sentName, const Sentence& line) {
  if (line.address != sentName) return std::nullopt;
  if (line.Field(1) == "ERROR") return ReplyVerdict::Failed;
  if (line.Field(1) == "OK" && line.fields.size() == 2) return ReplyVerdict::Done;
  return ReplyVerdict::Answer;
}

// u-blox: the polls "PUBX,00", "PUBX,03" and "PUBX,04" are answered by that PUBX with data.
bool IsPubxPoll(const Fields& sent) {
  const std::string_view id = Field(sent, 1);
  return sent.front() == "PUBX" && sent.size() == 2 && (id == "00" || id == "03" || id == "04");
}

// SiRF: PSRF103 in its query mode (second field 1) asks for one standard sentence.
std::optional<std::string_view> SirfQueried(const Fields& sent) {
  if (sent.front() != "PSRF103" || ParseInt(Field(sent, 2)) != 1) return std::nullopt;
  static constexpr std::array<std::string_view, 9> kTypes = {"GGA", "GLL", "GSA", "GSV", "RMC",
                                                             "VTG", "",    "",    "ZDA"};
  const std::optional<int> code = ParseInt(Field(sent, 1));
  if (!code || *code < 0 || *code >= static_cast<int>(kTypes.size())) return std::nullopt;
  const std::string_view type = kTypes[static_cast<std::size_t>(*code)];
  if (type.empty()) return std::nullopt;
  return type;
}

}  // namespace

bool IsAcknowledgement(ReplyVerdict v) {
  return v == ReplyVerdict::Done || v == ReplyVerdict::Answer;
}

std::string_view ReplyWords(ReplyVerdict v) {
  switch (v) {
    case ReplyVerdict::Invalid:
      return "неверная команда";
    case ReplyVerdict::Unsupported:
      return "не поддерживается";
    case ReplyVerdict::Failed:
      return "не выполнено";
    case ReplyVerdict::Done:
      return "выполнено";
    case ReplyVerdict::Processing:
      return "принято, выполняется";
    case ReplyVerdict::Busy:
      return "приёмник занят";
    case ReplyVerdict::ParameterError:
      return "неверные параметры";
    case ReplyVerdict::Answer:
      return "ответ получен";
  }
  return {};
}

std::optional<ReplyVerdict> MatchReply(std::string_view sentBody, std::string_view line) {
  const std::optional<Sentence> reply = ParseSentence(line);
  if (!reply || reply->lead != '$' || reply->checksum == ChecksumState::Bad) return std::nullopt;
  const Fields sent = BodyFields(sentBody);
  const std::string_view name = sent.front();
  if (StartsWith(name, "PMTK")) return MediaTekReply(name, *reply);
  if (StartsWith(name, "PAIR")) return PairReply(name, *reply);
  if (StartsWith(name, "PQTM")) return PqtmReply(name, *reply);
  if (IsPubxPoll(sent)) {
    const bool answers =
        reply->address == "PUBX" && reply->Field(1) == sent[1] && reply->fields.size() > 2;
    return answers ? std::optional(ReplyVerdict::Answer) : std::nullopt;
  }
  if (const std::optional<std::string_view> type = SirfQueried(sent)) {
    const bool answers = !reply->Proprietary() && reply->type == *type;
    return answers ? std::optional(ReplyVerdict::Answer) : std::nullopt;
  }
  return std::nullopt;
}

bool ExpectsReply(std::string_view sentBody) {
  const Fields sent = BodyFields(sentBody);
  const std::string_view name = sent.front();
  return StartsWith(name, "PMTK") || StartsWith(name, "PAIR") || StartsWith(name, "PQTM") ||
         IsPubxPoll(sent) || SirfQueried(sent).has_value();
}

}  // namespace gps::nmea
