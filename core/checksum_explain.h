// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The checksum of one line worked out character by character, the way a person checks it by
// hand: each character between the lead ("$" or "!") and "*" with its code and the XOR so
// far, the result beside the value the line carries, and for a line that fails the usual
// causes that fit it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gps::nmea {

// NMEA 0183: at most 82 characters from the lead to the line end, CR LF included.
inline constexpr std::size_t kMaxSentenceChars = 82;

struct ChecksumStep {
  std::size_t column = 0;  // 1-based column of the character in the line
  char character = 0;
  uint8_t code = 0;
  uint8_t running = 0;  // XOR of this character and all before it
};

enum class ChecksumDiagnosis : uint8_t {
  LeadIncluded,         // the value is the XOR with the "$" (or "!") taken in as well
  StarIncluded,         // the value is the XOR with the "*" taken in as well
  LeadAndStarIncluded,  // both
  LowerCase,            // the right value in lower-case hex digits
  OneDigit,             // the right value as a single hex digit, its leading 0 left out
  StarMissing,          // no "*", but the line ends in the two hex digits of its XOR
  NoChecksum,           // no "*" at all
  CutShort,             // the line ends inside the checksum or inside its fields
  Glued,                // a second lead inside the line: two sentences run together
  BadCharacter,         // a character NMEA 0183 does not allow in a sentence
  TooLong,              // more than 82 characters with CR LF
  TrailingText,         // characters after the two hex digits
  Mismatch,             // none of the above explains it: a character was changed on the way
};

struct ChecksumExplanation {
  std::string_view sentence;  // the line up to a second lead, if any
  std::vector<ChecksumStep> steps;
  uint8_t computed = 0;  // XOR of the characters between the lead and "*"
  bool hasStar = false;
  std::string_view transmitted;  // the text after "*"
  bool good = false;             // two upper- or lower-case hex digits equal to computed
  std::size_t lineChars = 0;     // characters of the line with CR LF
  std::size_t badColumn = 0;     // first disallowed character, 1-based; 0 for none
  std::size_t gluedColumn = 0;   // column of the second lead, 1-based; 0 for none
  std::vector<ChecksumDiagnosis> diagnoses;  // most telling first
  bool Has(ChecksumDiagnosis d) const;
};

// line runs from the lead to the line end, CR and LF excluded (and may go on past a second
// lead). minFields: the data fields the sentence must have to be whole (0: unknown); it tells
// a line cut short from one that simply carries no checksum.
ChecksumExplanation ExplainChecksum(std::string_view line, std::size_t minFields = 0);

// True for a character NMEA 0183 allows inside a sentence: printable ASCII except the
// reserved "!", "$", "\", "~" (the lead and "*", "," and "^" have their own places).
bool IsSentenceChar(char c);

// The English short text of a diagnosis, stable for scripts: "the \"$\" is included in the
// XOR" (with lead for the "$").
std::string DiagnosisText(ChecksumDiagnosis d, char lead = '$');

// One sentence of English telling what went wrong, as --check prints it:
// "transmitted 4F, computed 4E: the \"$\" is included in the XOR".
std::string ChecksumMessage(const ChecksumExplanation& e);

}  // namespace gps::nmea
