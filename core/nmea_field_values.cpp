// SPDX-License-Identifier: BSD-2-Clause
#include "core/nmea_field_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <limits>
#include <utility>

#include "core/nmea_tables.h"

namespace gps::nmea {
namespace {

// Capital letters as bits, so that a letter field is checked by one shift.
constexpr uint32_t Letters(std::string_view letters) {
  uint32_t bits = 0;
  for (const char c : letters) bits |= uint32_t{1} << (c - 'A');
  return bits;
}

constexpr uint32_t kModes = Letters("ADEFMNPRS");
constexpr uint32_t kNorthSouth = Letters("NS");
constexpr uint32_t kEastWest = Letters("EW");
constexpr uint32_t kUnits = Letters("KMNT");
constexpr uint32_t kStatus = Letters("AV");
constexpr uint32_t kNavStatus = Letters("CSUV");
constexpr uint32_t kSelection = Letters("AM");

[[gnu::always_inline]] inline bool IsLetterOf(char c, uint32_t letters) {
  return c >= 'A' && c <= 'Z' && ((letters >> (c - 'A')) & 1) != 0;
}

// A field of one letter out of letters.
[[gnu::always_inline]] inline bool ReadLetter(std::string_view raw, uint32_t letters,
                                              FieldValue& v) {
  if (raw.size() != 1 || !IsLetterOf(raw[0], letters)) return false;
  v.letter = raw[0];
  return true;
}

// A whole number from low to high.
[[gnu::always_inline]] inline bool ReadWhole(std::string_view raw, int low, int high,
                                             FieldValue& v) {
  int n = 0;
  if (!ParseIntTo(raw, n) || n < low || n > high) return false;
  v.whole = n;
  return true;
}

// Whether raw, the non-empty data field index of s, holds what kind may hold; v takes it.
// The bytes of s.text may be read up to its end.
[[gnu::always_inline]] inline bool Read(const Sentence& s, std::size_t index, std::string_view raw,
                                        FieldKind kind, const char* readable, FieldValue& v) {
  constexpr int kAny = std::numeric_limits<int>::max();
  switch (kind) {
    case FieldKind::Raw:
    case FieldKind::Text:
      return true;
    case FieldKind::Count:
    case FieldKind::Satellite:
      return ReadWhole(raw, 0, kAny, v);
    case FieldKind::Number:
    case FieldKind::Meters:
    case FieldKind::Seconds:
    case FieldKind::Degrees:
    case FieldKind::Knots:
    case FieldKind::KmPerHour:
    case FieldKind::Decibels:
      return ParseNumberTo(raw, v.real, readable);
    case FieldKind::Probability:
      return ParseNumberTo(raw, v.real, readable) && v.real >= 0 && v.real <= 1;
    case FieldKind::Time:
      return ParseTimeTo(raw, v.time);
    case FieldKind::Date:
      return ParseDateTo(raw, v.date);
    case FieldKind::Latitude:
      return ParseLatitudeTo(raw, s.Field(index + 1), v.real, readable);
    case FieldKind::Longitude:
      return ParseLongitudeTo(raw, s.Field(index + 1), v.real, readable);
    case FieldKind::NorthSouth:
      return ReadLetter(raw, kNorthSouth, v);
    case FieldKind::EastWest:
      return ReadLetter(raw, kEastWest, v);
    case FieldKind::UnitLetter:
      return ReadLetter(raw, kUnits, v);
    case FieldKind::Status:
      return ReadLetter(raw, kStatus, v);
    case FieldKind::Mode:
      return ReadLetter(raw, kModes, v);
    case FieldKind::NavStatus:
      return ReadLetter(raw, kNavStatus, v);
    case FieldKind::SelectionMode:
      return ReadLetter(raw, kSelection, v);
    case FieldKind::ModePerSystem:
      return std::all_of(raw.begin(), raw.end(), [](char c) { return IsLetterOf(c, kModes); });
    case FieldKind::FixQuality:
      return raw.size() == 1 && ReadWhole(raw, 0, 8, v);
    case FieldKind::FixType:
      return raw.size() == 1 && ReadWhole(raw, 1, 3, v);
    case FieldKind::SystemId:
      return ReadWhole(raw, 1, 6, v);
    case FieldKind::SignalId: {
      unsigned id = 0;
      const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), id, 16);
      if (ec != std::errc() || end != raw.data() + raw.size()) return false;
      v.whole = id;
      return true;
    }
    case FieldKind::TextKind:
      return ReadWhole(raw, 0, 99, v);
    case FieldKind::Hours:
      return ReadWhole(raw, -13, 13, v);
    case FieldKind::Minutes:
      return ReadWhole(raw, 0, 59, v);
    case FieldKind::Day:
      return ReadWhole(raw, 1, 31, v);
    case FieldKind::Month:
      return ReadWhole(raw, 1, 12, v);
    case FieldKind::Year:
      return raw.size() == 4 && ReadWhole(raw, kFirstPlausibleYear, kLastPlausibleYear, v);
  }
  return false;
}

// What the decoder of every field takes.
struct Fields {
  const Sentence& s;
  FieldValue* values;
  const char* readable;  // the end of s.text: bytes of a field may be read up to it
  std::size_t faulty = 0;
};

// Data field index of the sentence as kind; kind is a constant, so that Read shrinks to the
// one case and each field of each table has its own branches, which predict well.
template <FieldKind kind>
[[gnu::always_inline]] inline void DecodeField(Fields& f, std::size_t index) {
  FieldValue& v = f.values[index];
  const std::string_view raw = f.s.fields[index];
  v.kind = kind;
  if (raw.empty()) {
    v.state = ValueState::Empty;
  } else if (Read(f.s, index, raw, kind, f.readable, v)) {
    v.state = ValueState::Valid;
  } else {
    v.state = ValueState::Faulty;
    ++f.faulty;
  }
}

// The first n fixed fields of table T, from data field 1.
template <std::size_t T, std::size_t... J>
[[gnu::always_inline]] inline void FixedFields(Fields& f, std::size_t n,
                                               std::index_sequence<J...>) {
  ((J < n ? DecodeField<tables::kTables[T].fields[J].kind>(f, 1 + J) : void()), ...);
}

// One repeated group of table T from data field index.
template <std::size_t T, std::size_t... J>
[[gnu::always_inline]] inline void GroupFields(Fields& f, std::size_t index,
                                               std::index_sequence<J...>) {
  (DecodeField<tables::kTables[T].group[J].kind>(f, index + J), ...);
}

// The first n tail fields of table T from data field index.
template <std::size_t T, std::size_t... J>
[[gnu::always_inline]] inline void TailFields(Fields& f, std::size_t index, std::size_t n,
                                              std::index_sequence<J...>) {
  ((J < n ? DecodeField<tables::kTables[T].tail[J].kind>(f, index + J) : void()), ...);
}

// The fields of a sentence laid out by l on table T; returns the first field past them.
template <std::size_t T>
std::size_t DecodeTable(Fields& f, const FieldLayout& l) {
  constexpr const SentenceTable& t = tables::kTables[T];
  FixedFields<T>(f, l.fixed, std::make_index_sequence<t.fields.size()>{});
  std::size_t index = 1 + l.fixed;
  if constexpr (!t.group.empty()) {
    for (std::size_t g = 0; g < l.groups; ++g) {
      GroupFields<T>(f, index, std::make_index_sequence<t.group.size()>{});
      index += t.group.size();
    }
    TailFields<T>(f, index, l.tail, std::make_index_sequence<t.tail.size()>{});
    index += l.tail;
  }
  return index;
}

using TableDecoder = std::size_t (*)(Fields&, const FieldLayout&);

// DecodeTable for each table, in the order of tables::kTables.
constexpr auto kDecoders = []<std::size_t... T>(std::index_sequence<T...>) {
  return std::array<TableDecoder, sizeof...(T)>{&DecodeTable<T>...};
}
(std::make_index_sequence<std::size(tables::kTables)>{});

// Fields past the table's, or of a sentence without one.
void RawFields(const Sentence& s, std::size_t first, FieldValue* values) {
  for (std::size_t i = first; i < s.fields.size(); ++i) {
    values[i].kind = FieldKind::Raw;
    values[i].state = s.fields[i].empty() ? ValueState::Empty : ValueState::Valid;
  }
}

// The table of s, or nullptr when it has none (proprietary sentences have none).
const SentenceTable* TableOf(const Sentence& s) {
  return s.Proprietary() ? nullptr : FindTable(s.type);
}

// The layout of have data fields on table t.
FieldLayout LayoutOf(const SentenceTable& t, std::size_t have) {
  FieldLayout l;
  l.have = have;
  l.fixed = std::min(have, t.fields.size());
  l.max = t.fields.size();
  if (t.group.empty()) return l;
  // Groups fill what follows the fixed fields; one odd field left over is the tail.
  const std::size_t rest = have - l.fixed;
  l.groups = std::min(rest / t.group.size(), t.maxGroups);
  l.max = t.fields.size() + l.groups * t.group.size();
  const std::size_t left = have > l.max ? have - l.max : 0;
  if (left > 0 && left <= t.tail.size()) {
    l.tail = left;
    l.max += t.tail.size();
  } else if (l.groups < t.maxGroups && rest % t.group.size() != 0) {
    l.shortGroup = true;
    l.max = have;  // the fields are not too many, the last group is short
  }
  return l;
}

}  // namespace

void DecodeValues(const Sentence& s, SentenceValues& out) {
  const std::size_t count = s.fields.size();
  out.fields.resize(count);  // grows only while sentences get longer
  out.faulty = 0;
  out.count = FieldCount::Fits;
  if (count == 0) {  // a sentence split by ParseSentenceHead: no fields to decode
    out.table = nullptr;
    out.layout = {};
    return;
  }
  out.table = TableOf(s);
  FieldValue* const values = out.fields.data();
  values[0].kind = FieldKind::Raw;
  values[0].state = ValueState::Valid;
  const SentenceTable* t = out.table;
  if (t == nullptr) {
    out.layout = FieldLayout{count - 1, 0, 0, 0, count - 1, false};
    RawFields(s, 1, values);
    return;
  }
  const FieldLayout& l = out.layout = LayoutOf(*t, count - 1);
  Fields fields{s, values, s.text.data() + s.text.size()};
  const auto which = static_cast<std::size_t>(t - tables::kTables);
  RawFields(s, kDecoders[which](fields, l), values);
  out.faulty = fields.faulty;
  if (l.have < t->minFields) {
    out.count = FieldCount::TooFew;
  } else if (l.have > l.max) {
    out.count = FieldCount::TooMany;
  }
}

}  // namespace gps::nmea
