// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The fields of one sentence, labelled in Russian and interpreted where they carry a value:
// GGA, RMC, GLL, GSA, GSV, VTG, ZDA, GST, GNS, GBS, HDT and TXT from any talker; other and
// proprietary sentences as numbered raw fields.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/nmea_sentence.h"

namespace gps::nmea {

struct DecodedField {
  std::string_view label;  // Russian, static text
  std::string_view raw;    // the field's text in the sentence
  std::string value;       // interpreted value with unit; empty for an empty field
  bool faulty = false;     // the text is not what the field may hold
};

// What is wrong with a sentence, as a value; the window words it.
struct Problem {
  enum class Kind {
    kShortGroup,       // the last satellite of a GSV is not described in full
    kTooFewFields,     // have, limit: the fewest the type needs
    kTooManyFields,    // have, limit: the most the type may have
    kFaultyField,      // field: its label; the text is not what the field may hold
    kChecksumBad,      // the sentence's expected and found values tell how
    kChecksumMissing,  // no "*hh" at the end
  };
  Kind kind = Kind::kFaultyField;
  std::size_t have = 0;
  std::size_t limit = 0;
  std::string_view field;  // static text, as DecodedField::label

  bool Checksum() const { return kind == Kind::kChecksumBad || kind == Kind::kChecksumMissing; }
  friend bool operator==(const Problem&, const Problem&) = default;
};

struct DecodedSentence {
  std::string title;                 // what the sentence is, in Russian
  bool known = false;                // the type has a field table
  std::vector<DecodedField> fields;  // the address first, the checksum last
  // In this order: the group, the field count, faulty fields, the checksum.
  std::vector<Problem> problems;
};

DecodedSentence Decode(const Sentence& s);

// Russian name of a talker ("GP" -> "GPS"); empty when unknown.
std::string_view TalkerName(std::string_view talker);

// "55°45.1234′ N" for a latitude field and its hemisphere ("037°37.5′ E" -> "37°37.5′ E").
// Empty when the field is not well formed.
std::string DegreesMinutesText(std::string_view value, std::string_view hemisphere, bool latitude);

// The checksum's state in words, with expected and found values when it is bad.
std::string ChecksumText(const Sentence& s);

}  // namespace gps::nmea
