// SPDX-License-Identifier: BSD-2-Clause
#include "core/nmea_sentence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "corpus.h"
#include "sentence_walk.h"

namespace gps::nmea {
namespace {

using test::ForEachSentenceFrom;
using test::Rejoin;

using Views = std::vector<std::string_view>;

// For a proprietary sentence the talker is "P", the next three letters are the maker and the rest,
// possibly nothing, is the type: PSRF103 splits into P, SRF and 103. Otherwise maker is empty.
// expected is the computed checksum as two upper-case digits, found the text as it stands after
// the asterisk.
struct Case {
  std::string_view line;
  std::string_view talker;
  std::string_view maker;
  std::string_view type;
  Views fields;
  ChecksumState state;
  std::string_view expected;
  std::string_view found;
};

TEST(ParseSentence, SplitsAndChecks) {
  // The checksum is the XOR of the characters between the lead and the asterisk, or the end if
  // there is none: for GPZDA, 47 ^ 50 ^ 5A ^ 44 ^ 41 = 48 in hex. Exactly two hex digits of either
  // case are accepted, so 4, 480 and G8 are bad, as is nothing after the asterisk, while a line
  // with no asterisk is Missing.
  const Case cases[] = {
      {"$GPGGA,123519,4807.038,N*0C",
       "GP",
       "",
       "GGA",
       {"GPGGA", "123519", "4807.038", "N"},
       ChecksumState::Bad,
       "27",
       "0C"},
      {"$GPGLL,4916.45,N,12311.12,W,225444,A*31",
       "GP",
       "",
       "GLL",
       {"GPGLL", "4916.45", "N", "12311.12", "W", "225444", "A"},
       ChecksumState::Good,
       "31",
       "31"},
      {"$GPGLL,4916.45,N,12311.12,W,225444,A*3a",
       "GP",
       "",
       "GLL",
       {"GPGLL", "4916.45", "N", "12311.12", "W", "225444", "A"},
       ChecksumState::Bad,
       "31",
       "3a"},
      {"$GNGSA,A,3,,,*02",
       "GN",
       "",
       "GSA",
       {"GNGSA", "A", "3", "", "", ""},
       ChecksumState::Good,
       "02",
       "02"},
      {"$PGRME,15.0,M,45.0,M,25.0,M*1c",
       "P",
       "GRM",
       "E",
       {"PGRME", "15.0", "M", "45.0", "M", "25.0", "M"},
       ChecksumState::Good,
       "1C",
       "1c"},
      {"$GPVTG,,,,", "GP", "", "VTG", {"GPVTG", "", "", "", ""}, ChecksumState::Missing, "52", ""},
      {"$GPZDA*", "GP", "", "ZDA", {"GPZDA"}, ChecksumState::Bad, "48", ""},
      {"$GPZDA*4", "GP", "", "ZDA", {"GPZDA"}, ChecksumState::Bad, "48", "4"},
      {"$GPZDA*48", "GP", "", "ZDA", {"GPZDA"}, ChecksumState::Good, "48", "48"},
      {"$GPZDA*480", "GP", "", "ZDA", {"GPZDA"}, ChecksumState::Bad, "48", "480"},
      {"$GPZDA*G8", "GP", "", "ZDA", {"GPZDA"}, ChecksumState::Bad, "48", "G8"},
      {"$PGRME,15.0,M,45.0,M,25.0,M*1C",
       "P",
       "GRM",
       "E",
       {"PGRME", "15.0", "M", "45.0", "M", "25.0", "M"},
       ChecksumState::Good,
       "1C",
       "1C"},
      {"$PUBX,00*33", "P", "UBX", "", {"PUBX", "00"}, ChecksumState::Good, "33", "33"},
      {"$PSRF103,00,01*2C",
       "P",
       "SRF",
       "103",
       {"PSRF103", "00", "01"},
       ChecksumState::Bad,
       "24",
       "2C"},
      {"!AIVDM,1,1,,A,13aG*3A",
       "AI",
       "",
       "VDM",
       {"AIVDM", "1", "1", "", "A", "13aG"},
       ChecksumState::Bad,
       "1E",
       "3A"},
  };
  Sentence reused;  // as a walk over a capture reads one sentence after another into it
  for (const Case& c : cases) {
    ASSERT_TRUE(ParseSentenceInto(c.line, reused)) << c.line;
    // Fails if fields of the previous line remain: "$GPZDA*" has one field and comes right after a
    // line with five.
    EXPECT_EQ(reused.fields, c.fields) << c.line;
    const auto s = ParseSentence(c.line);
    ASSERT_TRUE(s) << c.line;
    EXPECT_EQ(s->talker, c.talker) << c.line;
    EXPECT_EQ(s->maker, c.maker) << c.line;
    EXPECT_EQ(s->type, c.type) << c.line;
    EXPECT_EQ(s->fields, c.fields) << c.line;
    EXPECT_EQ(s->checksum, c.state) << c.line;
    // The sum is stored as a number, so it is turned into digits before comparing; found is text
    // and keeps its case, as in "1c".
    EXPECT_EQ(HexByte(s->expected), c.expected) << c.line;
    EXPECT_EQ(s->found, c.found) << c.line;
    // Putting the parts together must give the very same line, including a "!" lead, trailing
    // empty fields and an asterisk with nothing behind it.
    EXPECT_EQ(Rejoin(*s), c.line);
  }
}

// Each line breaks one rule on the start or the address: no lead or a wrong one, an address that
// is absent, of one letter or too long, lower-case letters, or a space or hyphen inside it.
TEST(ParseSentence, RefusesWhatIsNoSentence) {
  for (std::string_view line : {"", "$", "GPGGA,1*00", "$G,1", "$gpgga,1", "$GP GGA,1",
                                "$ABCDEFGHIJKLM,1", "$GP-GGA", "#GPGGA,1"}) {
    EXPECT_FALSE(ParseSentence(line)) << line;
  }
}

TEST(ParseSentence, FieldBeyondTheLastIsEmpty) {
  const auto s = ParseSentence("$GPHDT,274.07,T*03");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->checksum, ChecksumState::Good);
  EXPECT_EQ(s->Field(1), "274.07");
  // The fields are GPHDT, 274.07 and T, so index 3 is one past the end: it must read as empty,
  // which lets callers ask for optional fields without checking the count.
  EXPECT_EQ(s->Field(3), "");
  EXPECT_FALSE(s->Proprietary());
}

using Seen = std::vector<std::pair<std::size_t, std::string>>;

// The line and text of every sentence the program's walk finds, or, with reference, the
// plain byte-by-byte walk of the tests.
Seen Walk(std::string_view bytes, bool final = true, WalkPoint* stop = nullptr,
          bool reference = false) {
  // Both walks start from the default point and feed the same lambda, so their results can be
  // compared directly. The texts are copied into strings and do not depend on the bytes
  // afterwards.
  Seen seen;
  const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  const auto note = [&](const SentenceSpan& s) {
    seen.emplace_back(s.line, std::string(s.text));
    return true;
  };
  Sentence scratch;
  // The head is split off but not the fields, as only the line and text of each sentence are
  // recorded here.
  const WalkPoint p = reference
                          ? ForEachSentenceFrom(span, {}, final, note)
                          : ForEachParsedSentenceFrom(
                                span, {}, final, Split::Head, scratch,
                                [&](const SentenceSpan& s, const Sentence*) { return note(s); });
  if (stop) *stop = p;
  return seen;
}

TEST(SentenceWalk, EndsAtLineEndsAndAtTheNextLead) {
  EXPECT_EQ(Walk("$A1,1*00\r\n$B2\n\n junk $C3,$D4\r!AI,x"),
            (Seen{{1, "$A1,1*00"}, {2, "$B2"}, {4, "$C3,"}, {4, "$D4"}, {4, "!AI,x"}}));
  EXPECT_EQ(Walk("no sentence\n"), Seen{});
  EXPECT_EQ(Walk("$A1,1*00\r\n$B2\n\n junk $C3,$D4\r!AI,x", true, nullptr, true),
            (Seen{{1, "$A1,1*00"}, {2, "$B2"}, {4, "$C3,"}, {4, "$D4"}, {4, "!AI,x"}}));
}

// With final false more bytes may follow, so a sentence without an end is held back; with final
// true the end of the bytes ends it.
TEST(SentenceWalk, LeavesAnUnendedSentenceForLater) {
  WalkPoint stop;
  const std::string_view bytes = "$A1\r\n$B2,par";
  EXPECT_EQ(Walk(bytes, false, &stop).size(), 1u);
  // The first sentence and its line end take five bytes, so the walk stops at the lead of $B2 and
  // not at the end of the bytes. Resuming there reads that sentence whole, and the line number
  // goes along with the offset.
  EXPECT_EQ(stop.offset, 5u);
  EXPECT_EQ(stop.line, 2u);
  EXPECT_EQ(Walk(bytes, true).size(), 2u);
}

// Bytes with sentences of every length from none to past three 16-byte blocks, whose commas,
// "*" and line ends fall at every place in a block, and a few starts that are no sentence.
std::string MixedSentences() {
  std::string bytes = "junk\n$gpgga,1\r\n$G,1\n!AIVDM,1,1,,A,13aG*3A\r\n$GPGGA$GPRMC,\n";
  // The comma stands twice among the eight characters, so about a quarter of the bytes are commas
  // and many fields are short or empty.
  const std::string_view alphabet = "12.,,A-*";
  const std::string_view ends[] = {"\r\n", "\n", "\r", ""};
  // A fixed seed makes the same bytes on every run, so a failure can be repeated. The arithmetic
  // is unsigned and wraps by definition.
  uint32_t seed = 1;
  for (std::size_t length = 0; length < 70; ++length) {
    for (std::size_t variant = 0; variant < 4; ++variant) {
      // Even variants have an ordinary address, odd ones a proprietary one. Each goes with its own
      // ending, and the last has none, so its sentence runs up to the next lead, or for the very
      // last one to the end of the bytes.
      bytes += variant % 2 == 0 ? "$GPABC" : "$PXYZ1";
      for (std::size_t i = 0; i < length; ++i) {
        seed = seed * 1103515245 + 12345;
        // The upper bits are used because the low bits of such a generator repeat after very few
        // steps.
        bytes += alphabet[(seed >> 16) % alphabet.size()];
      }
      bytes += ends[variant];
    }
  }
  return bytes;
}

struct Parsed {
  std::size_t offset = 0;
  std::size_t line = 0;
  std::string text;
  std::optional<Sentence> sentence;  // what the walk parsed, copied
};

// The copied sentences still hold views of the text that was walked, so the result may be used
// only while the caller's bytes live.
std::vector<Parsed> WalkParsed(std::string_view bytes, bool final, Split split, WalkPoint* stop) {
  std::vector<Parsed> seen;
  const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  Sentence scratch;  // one for all, as the index and the decoder use it
  *stop = ForEachParsedSentenceFrom(span, {}, final, split, scratch,
                                    [&](const SentenceSpan& s, const Sentence* parsed) {
                                      Parsed p{s.offset, s.line, std::string(s.text), {}};
                                      // A copy is needed because the next sentence is parsed into
                                      // the same scratch object. A null pointer means the span is
                                      // no valid sentence, and it is kept as an empty optional so
                                      // that refusals can be compared too.
                                      if (parsed != nullptr) p.sentence = *parsed;
                                      seen.push_back(std::move(p));
                                      return true;
                                    });
  return seen;
}

// Ties the fast walk to two independent answers: the plain walk for where sentences lie and where
// it stops, and ParseSentence for what each text contains. Both ways of splitting must agree with
// them.
void ExpectSameAsParseSentence(std::string_view bytes, bool final) {
  WalkPoint plainStop;
  const auto plain = Walk(bytes, final, &plainStop, true);
  for (const Split split : {Split::Fields, Split::Head}) {
    WalkPoint stop;
    const auto parsed = WalkParsed(bytes, final, split, &stop);
    // Stops here on a different number of sentences, since the loop below indexes both lists
    // together.
    ASSERT_EQ(parsed.size(), plain.size());
    EXPECT_EQ(stop.offset, plainStop.offset);
    EXPECT_EQ(stop.line, plainStop.line);
    for (std::size_t i = 0; i < parsed.size(); ++i) {
      const Parsed& p = parsed[i];
      SCOPED_TRACE(p.text);
      EXPECT_EQ(p.line, plain[i].first);
      EXPECT_EQ(p.text, plain[i].second);
      const auto expected = ParseSentence(p.text);
      // The walk must refuse exactly the texts ParseSentence refuses, such as $G,1, which is found
      // as a span but has too short an address.
      ASSERT_EQ(p.sentence.has_value(), expected.has_value());
      if (!expected) continue;
      EXPECT_EQ(p.sentence->address, expected->address);
      EXPECT_EQ(p.sentence->talker, expected->talker);
      EXPECT_EQ(p.sentence->maker, expected->maker);
      EXPECT_EQ(p.sentence->type, expected->type);
      EXPECT_EQ(p.sentence->checksum, expected->checksum);
      EXPECT_EQ(p.sentence->expected, expected->expected);
      EXPECT_EQ(p.sentence->found, expected->found);
      // And apart from the shared scanning: the XOR byte by byte, the text put back together.
      uint8_t sum = 0;
      // Skips the lead and stops before the asterisk: in "$GPZDA*48" it stands at 6, so five
      // characters are taken. With no asterisk the length is still enormous and substr cuts it to
      // the end of the text.
      for (const char c : p.text.substr(1, p.text.find('*') - 1)) sum ^= static_cast<uint8_t>(c);
      EXPECT_EQ(p.sentence->expected, sum);
      if (split == Split::Fields) {
        EXPECT_EQ(p.sentence->fields, expected->fields);
        EXPECT_EQ(Rejoin(*p.sentence), p.text);
        // With no field holding a "," or "*", the rejoined text fixes where each field lies.
        for (const std::string_view field : p.sentence->fields) {
          EXPECT_EQ(field.find_first_of(",*"), std::string_view::npos) << field;
        }
      } else {
        // A head-only walk still gives the address parts and the checksum compared above, but must
        // not leave fields from an earlier sentence.
        EXPECT_TRUE(p.sentence->fields.empty());
      }
    }
  }
}

TEST(ForEachParsedSentence, GivesWhatParseSentenceGivesForTheWalksText) {
  const std::string bytes = MixedSentences();
  // The generated bytes end in a sentence with no line end, so the two calls differ: the first
  // reports it, the second must stop at its lead.
  ExpectSameAsParseSentence(bytes, true);
  ExpectSameAsParseSentence(bytes, false);
  // Cut at every place of the first sentences: the end of the bytes in each part of a block.
  for (std::size_t cut = 0; cut < 800; ++cut) {
    // Exactly as long as the cut: a read past it shows under AddressSanitizer.
    const std::vector<char> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    // Even cuts are treated as the end of the data and odd ones as a pause in it, so both
    // treatments of a cut sentence are tried all along the range. At cut 0 the view is empty.
    ExpectSameAsParseSentence(std::string_view(part.data(), part.size()), cut % 2 == 0);
  }
}

// The recorded corpus, whole and in two parts cut inside a sentence.
TEST(ForEachParsedSentence, GivesWhatParseSentenceGivesOnTheCorpus) {
  for (const auto& path : test::CorpusFiles()) {
    SCOPED_TRACE(path.string());
    // Has to stay alive through both comparisons, as the text is only a view of it.
    const std::vector<uint8_t> bytes = test::ReadBytes(path);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ExpectSameAsParseSentence(text, true);
    // The first half is walked as data still arriving: if its end falls inside a sentence, both
    // walks must leave that sentence and stop at the same offset and line.
    ExpectSameAsParseSentence(text.substr(0, text.size() / 2), false);
  }
}

}  // namespace
}  // namespace gps::nmea
