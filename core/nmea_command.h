// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A command for the receiver as the user typed it, made into the sentence that goes on the
// wire: "$", the body, "*", the two hex digits of its XOR, CR LF. What is missing is added;
// what cannot be sent is refused with the reason, and a checksum typed wrong is shown beside
// the right one. No I/O.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gps::nmea {

enum class CommandProblem : uint8_t {
  // Refusals: nothing is sent.
  Empty,             // nothing between the lead and "*"
  ControlCharacter,  // a control character (other than a CR LF at the end) inside the line
  BadCharacter,      // a character a sentence may not carry ("$", "!", "\", "~", "*" twice, > 0x7E)
  WrongChecksum,     // "*" and two hex digits that are not the XOR of the body
  BadChecksumText,   // "*" followed by something other than two hex digits
  // Warnings: it can be sent, but the receiver may not take it.
  TooLong,  // more than 82 characters from "$" to LF
};

bool IsRefusal(CommandProblem p);

struct ComposedCommand {
  std::string body;        // between "$" and "*", as typed (lead, checksum and line end taken off)
  uint8_t checksum = 0;    // XOR of the body's characters
  bool leadAdded = false;  // the user typed no "$"
  bool checksumAdded = false;            // the user typed no "*hh"
  std::optional<uint8_t> typedChecksum;  // the value the user typed after "*", when it reads
  std::vector<CommandProblem> problems;  // refusals first
  // "$" body "*" hh CR LF; empty when a problem refuses it.
  std::string wire;

  bool Sendable() const { return !wire.empty(); }
  bool Has(CommandProblem p) const;
};

// typed: what the user typed, with or without the "$", the "*hh" and the CR LF; spaces at
// either end are taken off (a space inside the body is kept: some receivers take it).
ComposedCommand ComposeCommand(std::string_view typed);

// The comma-separated fields of body, its address ("PMTK220", "PUBX") first.
std::vector<std::string_view> BodyFields(std::string_view body);

// The XOR of the characters of body (what goes between "$" and "*").
uint8_t ChecksumOf(std::string_view body);

// "$" body "*" hh CR LF, for a body known to be clean (the library's, or one composed).
std::string WireSentence(std::string_view body);

// The two upper-case hex digits of value (the sentence parser's own, declared here too).
std::string HexByte(uint8_t value);

}  // namespace gps::nmea
