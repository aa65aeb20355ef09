// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The value of every field of a sentence, decoded by the field tables into numbers, times,
// dates, angles and letter codes: no text is made and, once the storage has grown to the
// longest sentence, nothing is allocated. What a value means in words is nmea_decode's job.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/nmea_field_kind.h"
#include "core/nmea_sentence.h"
#include "core/nmea_values.h"

namespace gps::nmea {

enum class ValueState : uint8_t {
  Empty,   // the field is empty
  Valid,   // the text is what the field may hold; the value is set
  Faulty,  // the text is not what the field may hold
};

struct FieldValue {
  FieldValue() : whole(0) {}

  FieldKind kind = FieldKind::Raw;
  ValueState state = ValueState::Empty;
  // Set when Valid, unspecified otherwise; which member follows from kind:
  union {
    // Count, Satellite, FixQuality, FixType, SystemId, SignalId, TextKind, Hours, Minutes,
    // Day, Month, Year
    int64_t whole;
    // Number, Meters, Seconds, Degrees, Knots (in knots), KmPerHour, Decibels, Probability,
    // and Latitude and Longitude in decimal degrees, south and west negative
    double real;
    TimeOfDay time;  // Time
    Date date;       // Date
    // NorthSouth, EastWest, UnitLetter, Status, Mode, NavStatus, SelectionMode: the letter.
    // Raw, Text and ModePerSystem hold no more than their text.
    char letter;
  };
};

// How the data fields of a sentence fall onto its table.
struct FieldLayout {
  std::size_t have = 0;     // data fields in the sentence
  std::size_t fixed = 0;    // decoded by the table's fixed fields
  std::size_t groups = 0;   // whole repeated groups after them
  std::size_t tail = 0;     // tail fields after the groups
  std::size_t max = 0;      // the most data fields the sentence may have as it stands
  bool shortGroup = false;  // one group is cut short
  // Data fields past fixed + groups * group size + tail are Raw.
};

enum class FieldCount : uint8_t { Fits, TooFew, TooMany };

struct SentenceValues {
  const SentenceTable* table = nullptr;  // nullptr: proprietary or no table, every field Raw
  FieldLayout layout;
  FieldCount count = FieldCount::Fits;  // TooFew: below table->minFields; TooMany: above max
  // One a field of the sentence, fields[n] for Sentence::fields[n]; [0] is the address.
  std::vector<FieldValue> fields;
  std::size_t faulty = 0;  // fields whose state is Faulty
};

// Decodes every field of s into out, reusing its storage.
void DecodeValues(const Sentence& s, SentenceValues& out);

}  // namespace gps::nmea
