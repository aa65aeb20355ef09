// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// How the decoder reads one field, and the field tables of the sentence types it knows.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace gps::nmea {

enum class FieldKind : uint8_t {
  Raw,         // not interpreted: a field of a type without a table, or past those it names
  Text,        // shown as it stands
  Count,       // whole number
  Number,      // plain number without unit
  Time,        // hhmmss.ss UTC
  Date,        // ddmmyy
  Latitude,    // ddmm.mmmm, hemisphere in the next field
  Longitude,   // dddmm.mmmm, hemisphere in the next field
  NorthSouth,  // N or S
  EastWest,    // E or W
  Meters,
  Seconds,
  Degrees,  // an angle or a course, 0 to 360
  Knots,    // speed in knots, also shown in km/h
  KmPerHour,
  Decibels,
  UnitLetter,     // M, K, N, T in the unit fields that follow a value
  Status,         // A valid, V not valid
  Mode,           // FAA mode indicator: A, D, E, F, M, N, P, R, S
  ModePerSystem,  // GNS: one mode letter per satellite system
  NavStatus,      // S, C, U, V
  FixQuality,     // GGA 0 to 8
  SelectionMode,  // GSA M or A
  FixType,        // GSA 1, 2, 3
  SystemId,       // 1 GPS, 2 GLONASS, ...
  SignalId,       // hex signal number
  Satellite,      // satellite number
  Probability,    // 0 to 1
  TextKind,       // TXT 00 to 99
  Hours,          // local zone hours
  Minutes,        // local zone minutes
  Day,
  Month,
  Year,
};

struct FieldSpec {
  std::string_view label;
  FieldKind kind;
};

struct SentenceTable {
  std::string_view type;              // "GGA"
  std::string_view title;             // Russian
  std::span<const FieldSpec> fields;  // data fields 1, 2, ...
  std::size_t minFields;              // data fields an older version of NMEA 0183 sends at least
  // Repeated groups: fields after the fixed ones come in groups (GSV satellites).
  std::span<const FieldSpec> group;
  std::size_t maxGroups;
  std::span<const FieldSpec> tail;  // after the groups, may be absent (GSV signal ID)
};

// The table of a type, or nullptr for a type without one.
const SentenceTable* FindTable(std::string_view type);

}  // namespace gps::nmea
