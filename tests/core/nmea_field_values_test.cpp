// SPDX-License-Identifier: BSD-2-Clause
#include "core/nmea_field_values.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace gps::nmea {
namespace {

using K = FieldKind;
using S = ValueState;

// What one field must hold: its kind and state, and when Valid its value.
struct Expect {
  // Counted with the address as 0, so the first value after it is 1.
  std::size_t index;
  K kind;
  S state;
  // Left out, it stays monostate and no value is compared. That suits empty and faulty fields, and
  // also valid ones of kinds such as Raw, Text and ModePerSystem, where the cases check just kind
  // and state.
  std::variant<std::monostate, int64_t, double, char, TimeOfDay, Date> value = {};
};

// The fields listed may be a selection, but faulty counts those of the whole sentence, so a fault
// in an unlisted field still fails the case.
struct Case {
  std::string_view line;
  std::vector<Expect> fields;
  std::size_t faulty = 0;
  FieldCount count = FieldCount::Fits;
};

// The caller passes the same values object each time, so anything left from the previous sentence
// shows up as a wrong size, count or state.
void Check(const Case& c, SentenceValues& values) {
  SCOPED_TRACE(std::string(c.line));
  const auto s = ParseSentence(c.line);
  ASSERT_TRUE(s);
  DecodeValues(*s, values);
  // One value for each parsed field, address included. After a longer sentence this fails if the
  // old entries were not dropped.
  ASSERT_EQ(values.fields.size(), s->fields.size());
  EXPECT_EQ(values.faulty, c.faulty);
  EXPECT_EQ(values.count, c.count);
  // The stored counter is checked against a fresh count of the states. In the line with 996019
  // both must be 5: time, latitude, longitude, its hemisphere and the fix quality.
  std::size_t faulty = 0;
  for (const FieldValue& v : values.fields) faulty += v.state == S::Faulty ? 1 : 0;
  EXPECT_EQ(faulty, values.faulty);
  for (const Expect& e : c.fields) {
    SCOPED_TRACE(e.index);
    ASSERT_LT(e.index, values.fields.size());
    const FieldValue& v = values.fields[e.index];
    EXPECT_EQ(v.kind, e.kind);
    EXPECT_EQ(v.state, e.state);
    // A value is compared only for a valid field; for an empty or faulty one the kind and state
    // are all that is promised.
    if (v.state != S::Valid) continue;
    // The type held in the expectation chooses which member of the field value is read, so an
    // expectation written with the wrong type would look at the wrong member. monostate matches no
    // branch and compares nothing.
    std::visit(
        [&v](const auto& expected) {
          using T = std::decay_t<decltype(expected)>;
          if constexpr (std::is_same_v<T, int64_t>) {
            EXPECT_EQ(v.whole, expected);
          } else if constexpr (std::is_same_v<T, double>) {
            // Allows a few units in the last place, as the expected angles are themselves
            // computed, for example 55 + 45.1234 / 60.
            EXPECT_DOUBLE_EQ(v.real, expected);
          } else if constexpr (std::is_same_v<T, char>) {
            EXPECT_EQ(v.letter, expected);
          } else if constexpr (std::is_same_v<T, TimeOfDay>) {
            EXPECT_EQ(v.time, expected);
          } else if constexpr (std::is_same_v<T, Date>) {
            EXPECT_EQ(v.date, expected);
          }
        },
        e.value);
  }
}

// Unlike the decoder's text, these are the numbers behind it: the fraction .25 of a second is
// 250000 microseconds, south and west angles are negative, and -05 hours is the integer -5.
TEST(DecodeValues, EveryFieldTakesItsValue) {
  const Case cases[] = {
      {"$GPGGA,123519.25,5545.1234,N,03737.5000,E,1,08,0.9,545.4,M,46.9,M,,*77",
       {{0, K::Raw, S::Valid},
        {1, K::Time, S::Valid, TimeOfDay{12, 35, 19, 250000}},
        {2, K::Latitude, S::Valid, 55 + 45.1234 / 60},
        {3, K::NorthSouth, S::Valid, 'N'},
        {4, K::Longitude, S::Valid, 37.625},
        {5, K::EastWest, S::Valid, 'E'},
        {6, K::FixQuality, S::Valid, int64_t{1}},
        {7, K::Count, S::Valid, int64_t{8}},
        {8, K::Number, S::Valid, 0.9},
        {9, K::Meters, S::Valid, 545.4},
        {10, K::UnitLetter, S::Valid, 'M'},
        {11, K::Meters, S::Valid, 46.9},
        {13, K::Seconds, S::Empty},
        {14, K::Text, S::Empty}}},
      {"$GPRMC,123519,A,4807.038,S,01131.000,W,022.4,084.4,230394,003.1,W*6A",
       {{2, K::Status, S::Valid, 'A'},
        {3, K::Latitude, S::Valid, -(48 + 7.038 / 60)},
        {5, K::Longitude, S::Valid, -(11 + 31.0 / 60)},
        {7, K::Knots, S::Valid, 22.4},
        {8, K::Degrees, S::Valid, 84.4},
        {9, K::Date, S::Valid, Date{1994, 3, 23}},
        {11, K::EastWest, S::Valid, 'W'}}},
      {"$GNGSA,M,2,65,66,,,,,,,,,,,1.8,1.0,1.5,2*30",
       {{1, K::SelectionMode, S::Valid, 'M'},
        {2, K::FixType, S::Valid, int64_t{2}},
        {3, K::Satellite, S::Valid, int64_t{65}},
        {5, K::Satellite, S::Empty},
        {15, K::Number, S::Valid, 1.8},
        {18, K::SystemId, S::Valid, int64_t{2}}}},
      // Groups, then the signal after the last of them.
      {"$GPGSV,1,1,03,01,40,083,46,02,17,308,,12,07,344,39,1*59",
       {{3, K::Count, S::Valid, int64_t{3}},
        {4, K::Satellite, S::Valid, int64_t{1}},
        {6, K::Degrees, S::Valid, 83.0},
        {11, K::Decibels, S::Empty},
        {15, K::Decibels, S::Valid, 39.0},
        {16, K::SignalId, S::Valid, int64_t{1}}}},
      {"$GPZDA,201530.00,04,07,2002,-05,30*60",
       {{2, K::Day, S::Valid, int64_t{4}},
        {4, K::Year, S::Valid, int64_t{2002}},
        {5, K::Hours, S::Valid, int64_t{-5}},
        {6, K::Minutes, S::Valid, int64_t{30}}}},
      {"$GPGBS,015509.00,-0.031,-0.186,0.219,19,0.000,-0.354,6.972*4d",
       {{2, K::Meters, S::Valid, -0.031}, {6, K::Probability, S::Valid, 0.0}}},
      {"$GNGNS,014035.00,4332.69262,S,17235.48549,E,RN,13,0.9,25.63,11.24,,,V*05",
       {{6, K::ModePerSystem, S::Valid}, {13, K::NavStatus, S::Valid, 'V'}}},
      {"$GPTXT,01,01,02,ANTSTATUS=OK*3B",
       {{3, K::TextKind, S::Valid, int64_t{2}}, {4, K::Text, S::Valid}}},
      // What the fields may not hold; a hemisphere that is none spoils its angle too.
      {"$GPGGA,996019,48x7.038,N,01131.000,Q,9,08,0.9,545.4,M,46.9,M,,*18",
       {{1, K::Time, S::Faulty},
        {2, K::Latitude, S::Faulty},
        {3, K::NorthSouth, S::Valid, 'N'},
        {4, K::Longitude, S::Faulty},
        {5, K::EastWest, S::Faulty},
        {6, K::FixQuality, S::Faulty}},
       5},
      {"$GPGBS,015509.00,1,2,3,19,1.5,,*4d", {{6, K::Probability, S::Faulty}}, 1},
      // Fields past the table's and sentences without one are raw.
      {"$GPHDT,274.07,T,1,*00",
       {{1, K::Degrees, S::Valid, 274.07}, {3, K::Raw, S::Valid}, {4, K::Raw, S::Empty}},
       0,
       FieldCount::TooMany},
      {"$GPGGA,123519,4807.038,N*0C", {{3, K::NorthSouth, S::Valid, 'N'}}, 0, FieldCount::TooFew},
      {"$PGRME,15.0,M*1C", {{1, K::Raw, S::Valid}, {2, K::Raw, S::Valid}}},
      {"$GPXYZ,1,,2*4F", {{1, K::Raw, S::Valid}, {2, K::Raw, S::Empty}}},
  };
  // One SentenceValues for all, longer and shorter sentences in turn, as a walk uses it.
  SentenceValues values;
  // The order of the cases matters: a line with few fields after one with many is what shows stale
  // entries.
  for (const Case& c : cases) Check(c, values);
  // The last line is of type XYZ, which has no table, so the pointer set by earlier sentences must
  // have been cleared and not merely left alone.
  EXPECT_EQ(values.table, nullptr);
}

// A sentence read only by its head has an address that does have a table, but no fields.
// DecodeValues must then give nothing at all, not even an entry for the address, and must not
// report a table.
TEST(DecodeValues, ASentenceWithoutItsFieldsHasNoValues) {
  Sentence s;
  ASSERT_TRUE(ParseSentenceHead("$GPGGA,123519,4807.038,N*0C", s));
  SentenceValues values;
  DecodeValues(s, values);
  EXPECT_TRUE(values.fields.empty());
  EXPECT_EQ(values.table, nullptr);
}

}  // namespace
}  // namespace gps::nmea
