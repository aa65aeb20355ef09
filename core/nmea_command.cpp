// SPDX-License-Identifier: BSD-2-Clause
#include "core/nmea_command.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "core/checksum_explain.h"

namespace gps::nmea {
namespace {

// The value of exactly two hex digits (either case), or nothing.
std::optional<uint8_t> HexPair(std::string_view digits) {
  unsigned value = 0;
  const char* end = digits.data() + digits.size();
  const auto [at, error] = std::from_chars(digits.data(), end, value, 16);
  if (digits.size() != 2 || error != std::errc() || at != end) return std::nullopt;
  return static_cast<uint8_t>(value);
}

bool IsControl(char c) {
  const auto b = static_cast<uint8_t>(c);
  return b < 0x20 || b == 0x7F;
}

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The line without a CR LF (or a lone CR or LF) at its end, and without the spaces around it.
std::string_view TrimLine(std::string_view typed) {
  std::string_view text = TrimSpaces(typed);
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return TrimSpaces(text);
}

void Add(std::vector<CommandProblem>& problems, CommandProblem p) {
  if (std::find(problems.begin(), problems.end(), p) == problems.end()) problems.push_back(p);
}

// What the characters of text (the body, or what follows "*") may not carry.
void CheckCharacters(std::string_view text, std::vector<CommandProblem>& problems) {
  for (const char c : text) {
    if (IsControl(c)) {
      Add(problems, CommandProblem::ControlCharacter);
    } else if (!IsSentenceChar(c) || c == '*') {
      Add(problems, CommandProblem::BadCharacter);
    }
  }
}

}  // namespace

bool IsRefusal(CommandProblem p) {
  return p != CommandProblem::TooLong;
}

bool ComposedCommand::Has(CommandProblem p) const {
  return std::find(problems.begin(), problems.end(), p) != problems.end();
}

std::vector<std::string_view> BodyFields(std::string_view body) {
  std::vector<std::string_view> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = body.find(',', from);
    fields.push_back(body.substr(from, comma - from));
    if (comma == std::string_view::npos) return fields;
    from = comma + 1;
  }
}

uint8_t ChecksumOf(std::string_view body) {
  uint8_t sum = 0;
  for (const char c : body) sum ^= static_cast<uint8_t>(c);
  return sum;
}

ComposedCommand ComposeCommand(std::string_view typed) {
  ComposedCommand out;
  std::string_view text = TrimLine(typed);
  out.leadAdded = text.empty() || text.front() != '$';
  if (!out.leadAdded) text.remove_prefix(1);
  const std::size_t star = text.find('*');
  out.checksumAdded = star == std::string_view::npos;
  const std::string_view body = text.substr(0, star);
  out.body = std::string(body);
  out.checksum = ChecksumOf(body);

  std::vector<CommandProblem> found;
  if (body.empty()) Add(found, CommandProblem::Empty);
  CheckCharacters(body, found);
  if (!out.checksumAdded) {
    const std::string_view digits = text.substr(star + 1);
    CheckCharacters(digits, found);
    out.typedChecksum = HexPair(digits);
    if (!out.typedChecksum) {
      Add(found, CommandProblem::BadChecksumText);
    } else if (*out.typedChecksum != out.checksum) {
      Add(found, CommandProblem::WrongChecksum);
    }
  }
  // "$", the body, "*hh", CR LF.
  if (body.size() + 6 > kMaxSentenceChars) Add(found, CommandProblem::TooLong);

  // Refusals first, each kind once, in the order of the kinds.
  std::sort(found.begin(), found.end(), [](CommandProblem a, CommandProblem b) {
    if (IsRefusal(a) != IsRefusal(b)) return IsRefusal(a);
    return a < b;
  });
  out.problems = std::move(found);
  if (std::none_of(out.problems.begin(), out.problems.end(), IsRefusal)) {
    out.wire = WireSentence(body);
  }
  return out;
}

std::string WireSentence(std::string_view body) {
  std::string wire = "$";
  wire += body;
  wire += '*';
  wire += HexByte(ChecksumOf(body));
  wire += "\r\n";
  return wire;
}

}  // namespace gps::nmea
