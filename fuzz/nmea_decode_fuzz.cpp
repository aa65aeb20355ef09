// SPDX-License-Identifier: BSD-2-Clause
// Arbitrary bytes through the sentence walk, the parser, the decoder and the summary: no
// crash and no read outside the input (the copy is exactly its size), every parsed sentence
// joins back into its text, every decoded field is a piece of it, the walk that parses gives
// what ParseSentence gives, numbers and angles read eight bytes at a time are what the
// byte-wise reading gives, the values agree with the display decode, and an index taken in
// two pieces equals the index taken whole.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/capture_summary.h"
#include "core/nmea_decode.h"
#include "core/nmea_field_values.h"
#include "core/nmea_sentence.h"
#include "core/nmea_values.h"
#include "core/sentence_index.h"
#include "fuzz_support.h"
#include "sentence_walk.h"

namespace gps::fuzz {
namespace {

bool Inside(std::string_view part, std::string_view whole) {
  return part.empty() ||
         (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

void CheckSentence(std::string_view text) {
  const auto s = nmea::ParseSentence(text);
  if (!s) return;
  GPS_CHECK(test::Rejoin(*s) == text);
  uint8_t sum = 0;
  for (char c : text.substr(1, text.find('*') == text.npos ? text.npos : text.find('*') - 1)) {
    sum ^= static_cast<uint8_t>(c);
  }
  GPS_CHECK(s->expected == sum);
  GPS_CHECK(s->checksum != nmea::ChecksumState::Good || s->found.size() == 2);
  GPS_CHECK(!s->fields.empty() && s->fields[0] == s->address);
  const nmea::DecodedSentence d = nmea::Decode(*s);
  GPS_CHECK(d.fields.size() == s->fields.size() + 1);
  for (const nmea::DecodedField& f : d.fields) GPS_CHECK(Inside(f.raw, text));
  // A faulty checksum is always one of the problems named.
  GPS_CHECK(s->checksum == nmea::ChecksumState::Good || !d.problems.empty());

  // The values the display text is made from: one a field, faulty where the text says so.
  nmea::SentenceValues values;
  nmea::DecodeValues(*s, values);
  GPS_CHECK(values.fields.size() == s->fields.size());
  std::size_t faulty = 0;
  for (std::size_t i = 1; i < values.fields.size(); ++i) {
    const bool bad = values.fields[i].state == nmea::ValueState::Faulty;
    GPS_CHECK(bad == d.fields[i].faulty);
    GPS_CHECK((values.fields[i].state == nmea::ValueState::Empty) == s->fields[i].empty());
    faulty += bad ? 1 : 0;
  }
  GPS_CHECK(faulty == values.faulty);

  // Every field as a number and as an angle, reading ahead up to the end of the text.
  const char* readable = text.data() + text.size();
  for (std::size_t i = 1; i < s->fields.size(); ++i) {
    const std::string_view f = s->fields[i];
    const auto slow = nmea::ParseNumber(f);
    double fast = 0;
    const bool ok = nmea::ParseNumberTo(f, fast, readable);
    GPS_CHECK(ok == slow.has_value());
    GPS_CHECK(!ok || fast == *slow);
    const std::string_view hemisphere = s->Field(i + 1);
    const auto slowAngle = nmea::ParseLatitude(f, hemisphere);
    double fastAngle = 0;
    const bool angle = nmea::ParseLatitudeTo(f, hemisphere, fastAngle, readable);
    GPS_CHECK(angle == slowAngle.has_value());
    GPS_CHECK(!angle || fastAngle == *slowAngle);
  }
}

// The parsed sentence of a walk against ParseSentence of the walk's text.
void CheckWalkParse(std::span<const uint8_t> all, bool final, nmea::Split split) {
  nmea::Sentence scratch;
  nmea::ForEachParsedSentenceFrom(
      all, {}, final, split, scratch, [&](const nmea::SentenceSpan& span, const nmea::Sentence* p) {
        const auto s = nmea::ParseSentence(span.text);
        GPS_CHECK((p != nullptr) == s.has_value());
        if (p == nullptr) return true;
        GPS_CHECK(p->text == span.text && p->address == s->address && p->type == s->type);
        GPS_CHECK(p->checksum == s->checksum && p->expected == s->expected);
        GPS_CHECK(p->found == s->found);
        GPS_CHECK(split == nmea::Split::Head ? p->fields.empty() : p->fields == s->fields);
        return true;
      });
}

}  // namespace
}  // namespace gps::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace gps;
  const std::vector<uint8_t> bytes(data, data + size);  // exactly sized: a read past it shows
  const std::span<const uint8_t> all(bytes);

  std::size_t sentences = 0;
  test::ForEachSentence(all, [&](const nmea::SentenceSpan& s) {
    const std::string_view whole(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    GPS_CHECK(fuzz::Inside(s.text, whole));
    fuzz::CheckSentence(s.text);
    ++sentences;
    return true;
  });

  const bool final = size % 2 == 0;
  fuzz::CheckWalkParse(all, final, nmea::Split::Fields);
  fuzz::CheckWalkParse(all, final, nmea::Split::Head);

  nmea::SentenceIndex whole;
  whole.Update(all, true);
  nmea::SentenceIndex pieces;
  const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  pieces.Update(all.first(cut), false);
  pieces.Update(all, true);
  GPS_CHECK(pieces.Sentences().size() == whole.Sentences().size());
  GPS_CHECK(pieces.Unrecognized() == whole.Unrecognized());
  GPS_CHECK(whole.Sentences().size() + static_cast<std::size_t>(whole.Unrecognized()) == sentences);

  std::string out;
  nmea::AppendSummary(out, "fuzz", all);
  // The summary taken in pieces, cut where the input says, is the summary of the whole.
  nmea::CaptureSummary streamed;
  for (std::size_t at = 0, piece = 1 + (size == 0 ? 0 : data[size - 1] % 97); at < all.size();
       at += piece) {
    streamed.Add(all.subspan(at, std::min(piece, all.size() - at)));
  }
  std::string inPieces;
  streamed.Write("fuzz", [&inPieces](std::string_view text) {
    inPieces += text;
    return true;
  });
  GPS_CHECK(inPieces == out);
  return 0;
}
