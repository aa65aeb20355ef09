// SPDX-License-Identifier: BSD-2-Clause
#include "core/checksum_explain.h"

#include <algorithm>

#include "core/nmea_sentence.h"

namespace gps::nmea {
namespace {

// Works out the XOR checksum of one NMEA line step by step and names the likely reason when the
// transmitted value differs. ExplainChecksum cuts the line at a second lead character, sums what
// stands between the lead and the star, and fills in the explanation; Diagnose runs last, since it
// reads those results. It compares the transmitted value with what typical mistakes would have
// produced. ChecksumMessage turns the outcome into one line of text with the help of
// DiagnosisText.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of two hex digits at text[at], or -1.
int HexPair(std::string_view text, std::size_t at) {
  // Both digits must lie inside the text; the value ranges from 0 to 255, so -1 cannot be mistaken
  // for one. "4F" gives 4 * 16 + 15 = 79.
  if (text.size() < at + 2) return -1;
  const int high = HexDigit(text[at]);
  const int low = HexDigit(text[at + 1]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

bool HasLowerCase(std::string_view hex) {
  return std::any_of(hex.begin(), hex.end(), [](char c) { return c >= 'a' && c <= 'f'; });
}

uint8_t XorOf(std::string_view text) {
  uint8_t sum = 0;
  for (const char c : text) sum ^= static_cast<uint8_t>(c);
  return sum;
}

// The characters of a transmitted value as they can be printed: \xHH outside "!" to "~".
std::string Printable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x21 || b > 0x7E) {
      out += "\\x";
      out += HexByte(b);
    } else {
      out += c;
    }
  }
  return out;
}

void Diagnose(ChecksumExplanation& e, char lead, std::size_t minFields) {
  using D = ChecksumDiagnosis;
  auto add = [&e](D d) { e.diagnoses.push_back(d); };
  if (e.gluedColumn != 0) add(D::Glued);
  const std::string_view t = e.transmitted;
  if (!e.hasStar) {
    const std::string_view s = e.sentence;
    // Without a star, the last two characters are tried as a checksum over everything between the
    // lead and them. In "$AB03", A (41 hex) XOR B (42 hex) is 03, which matches the tail, so only
    // the star is missing.
    const int tail = s.size() >= 3 ? HexPair(s, s.size() - 2) : -1;
    if (tail >= 0 && XorOf(s.substr(1, s.size() - 3)) == tail) {
      // A second sentence inside the line already explains the missing checksum, so no further
      // reason is given then.
      add(D::StarMissing);
    } else if (e.gluedColumn == 0) {
      const auto fields = static_cast<std::size_t>(std::count(s.begin(), s.end(), ','));
      // The commas are compared with minFields: 9 commas where 14 are expected mean a cut line. A
      // minFields of 0 turns this off.
      add(minFields != 0 && fields < minFields ? D::CutShort : D::NoChecksum);
    }
  } else if (e.good) {
    if (HasLowerCase(t)) add(D::LowerCase);
  } else if (t.empty()) {
    add(D::CutShort);
  } else if (t.size() == 1) {
    const int v = HexDigit(t[0]);
    // The order matters. For a computed 07, a lone "7" lacks its leading zero; for a computed 4F,
    // a lone "4" is the first digit of a line that broke off. For a computed 00, a "0" fits both
    // tests and counts as the former.
    if (v == e.computed) {
      add(D::OneDigit);
    } else if (v >= 0 && v == e.computed >> 4) {
      add(D::CutShort);
    } else {
      add(D::Mismatch);
    }
  } else {
    const int v = HexPair(t, 0);
    const uint8_t leadCode = static_cast<uint8_t>(lead);
    const uint8_t star = static_cast<uint8_t>('*');
    if (v < 0) {
      add(D::Mismatch);
    } else if (v == e.computed) {
      // The value is right but the checksum was not good, so there must be more than two
      // characters after the star.
      add(D::TrailingText);
    } else if (v == (e.computed ^ leadCode)) {
      // XOR with an extra character shifts the sum in a known way. For a computed 41 hex and a "$"
      // lead (24), 65 means the lead was summed too, 6B the star (2A), and 4F both.
      add(D::LeadIncluded);
    } else if (v == (e.computed ^ star)) {
      add(D::StarIncluded);
    } else if (v == (e.computed ^ leadCode ^ star)) {
      add(D::LeadAndStarIncluded);
    } else {
      add(D::Mismatch);
    }
    // Lower case is worth naming only when the value itself has been explained; in a plain
    // mismatch it would distract.
    if (v >= 0 && HasLowerCase(t.substr(0, 2)) && !e.Has(D::Mismatch)) add(D::LowerCase);
  }
  // These two depend on the line alone and are added whether or not the checksum is good.
  if (e.badColumn != 0) add(D::BadCharacter);
  if (e.lineChars > kMaxSentenceChars) add(D::TooLong);
}

}  // namespace

bool ChecksumExplanation::Has(ChecksumDiagnosis d) const {
  return std::find(diagnoses.begin(), diagnoses.end(), d) != diagnoses.end();
}

bool IsSentenceChar(char c) {
  const auto b = static_cast<uint8_t>(c);
  return b >= 0x20 && b <= 0x7E && c != '!' && c != '$' && c != '\\' && c != '~';
}

ChecksumExplanation ExplainChecksum(std::string_view line, std::size_t minFields) {
  ChecksumExplanation e;
  if (line.empty()) return e;
  const char lead = line.front();
  // The search starts after the lead, which would otherwise be found itself. Columns count from 1:
  // in "$AB$CD" the second lead has index 3 and gluedColumn 4.
  const std::size_t second = line.find_first_of("$!", 1);
  e.sentence = line.substr(0, second);
  if (second != std::string_view::npos) e.gluedColumn = second + 1;
  const std::size_t star = e.sentence.find('*');
  e.hasStar = star != std::string_view::npos;
  // Without a star the sum runs to the end of the sentence and includes any digits that were meant
  // as the checksum.
  const std::size_t bodyEnd = e.hasStar ? star : e.sentence.size();
  uint8_t running = 0;
  for (std::size_t i = 1; i < bodyEnd; ++i) {
    const char c = e.sentence[i];
    running ^= static_cast<uint8_t>(c);
    // Each step keeps the sum so far, so the calculation can be shown character by character.
    e.steps.push_back({i + 1, c, static_cast<uint8_t>(c), running});
    if (e.badColumn == 0 && !IsSentenceChar(c) && c != '*') e.badColumn = i + 1;
  }
  e.computed = running;
  if (e.hasStar) {
    e.transmitted = e.sentence.substr(star + 1);
    // Exactly two digits are required; a correct value with text after it is not good.
    e.good = e.transmitted.size() == 2 && HexPair(e.transmitted, 0) == e.computed;
    for (std::size_t i = 0; i < e.transmitted.size() && e.badColumn == 0; ++i) {
      // Only the first bad column is kept, so this part is searched only if the body had none. The
      // first character after the star is at index star + 1, hence column star + 2.
      if (!IsSentenceChar(e.transmitted[i])) e.badColumn = star + 2 + i;
    }
  }
  // The 2 stands for CR LF, which the line is expected not to contain: 80 characters count as 82.
  e.lineChars = e.sentence.size() + 2;
  Diagnose(e, lead, minFields);
  return e;
}

std::string DiagnosisText(ChecksumDiagnosis d, char lead) {
  const std::string quoted = std::string("\"") + lead + "\"";
  switch (d) {
    case ChecksumDiagnosis::LeadIncluded:
      return "the " + quoted + " is included in the XOR";
    case ChecksumDiagnosis::StarIncluded:
      return "the \"*\" is included in the XOR";
    case ChecksumDiagnosis::LeadAndStarIncluded:
      return "the " + quoted + " and the \"*\" are included in the XOR";
    case ChecksumDiagnosis::LowerCase:
      return "lower-case hex digits; NMEA 0183 writes A to F";
    case ChecksumDiagnosis::OneDigit:
      return "one hex digit: the leading 0 is left out";
    case ChecksumDiagnosis::StarMissing:
      return "the \"*\" before the checksum is missing";
    case ChecksumDiagnosis::NoChecksum:
      return "no \"*\" and no checksum";
    case ChecksumDiagnosis::CutShort:
      return "the line is cut short";
    case ChecksumDiagnosis::Glued:
      return "another sentence begins inside the line: two lines glued";
    case ChecksumDiagnosis::BadCharacter:
      return "a character NMEA 0183 does not allow";
    case ChecksumDiagnosis::TooLong:
      return "longer than 82 characters with CR LF";
    case ChecksumDiagnosis::TrailingText:
      return "characters follow the two hex digits";
    case ChecksumDiagnosis::Mismatch:
      return "a character changed on the way, or the sender sums wrongly";
  }
  // Reached only for a value outside the listed ones.
  return {};
}

std::string ChecksumMessage(const ChecksumExplanation& e) {
  std::string out;
  if (e.hasStar) {
    out = "transmitted " +
          (e.transmitted.empty() ? std::string("nothing") : Printable(e.transmitted)) +
          ", computed " + HexByte(e.computed);
  } else {
    out = "no checksum, computed " + HexByte(e.computed);
  }
  // An empty line has no lead to quote, so "$" stands in.
  const char lead = e.sentence.empty() ? '$' : e.sentence.front();
  const char* separator = ": ";
  for (const ChecksumDiagnosis d : e.diagnoses) {
    // These two concern the line rather than its checksum; they stay in diagnoses for callers that
    // want them.
    if (d == ChecksumDiagnosis::BadCharacter || d == ChecksumDiagnosis::TooLong) continue;
    out += separator;
    out += DiagnosisText(d, lead);
    // The first reason follows a colon, later ones a semicolon.
    separator = "; ";
  }
  return out;
}

}  // namespace gps::nmea
