#pragma once
// One NMEA 0183 sentence split into its parts, and the walk over the sentences of a byte run.
// Every view points into the text given; the caller keeps that text alive.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gps::nmea {

enum class ChecksumState {
  Good,     // "*" and two hex digits equal to the XOR of the bytes between the lead and "*"
  Bad,      // "*" present, but what follows is not the two hex digits of that XOR
  Missing,  // no "*" at all
};

struct Sentence {
  std::string_view text;     // from the lead character to the end, line end excluded
  char lead = '$';           // "$" or "!" (encapsulated data)
  std::string_view address;  // "GPGGA", "PGRME", "PUBX"
  // "GP" for an ordinary sentence; "P" for a proprietary one, whose maker code is the next
  // three characters ("GRM") and whose type is the rest of the address ("E", may be empty).
  std::string_view talker;
  std::string_view maker;
  std::string_view type;
  // The comma-separated pieces between the lead and "*": fields[0] is the address, so
  // fields[n] is data field n as NMEA 0183 tables count them.
  std::vector<std::string_view> fields;
  ChecksumState checksum = ChecksumState::Missing;
  uint8_t expected = 0;    // XOR of the bytes between the lead and "*" (or the end)
  std::string_view found;  // text after "*" as it stands; empty when Missing

  bool Proprietary() const { return talker == "P"; }
  // Data field n, or an empty view when the sentence has fewer fields.
  std::string_view Field(std::size_t n) const { return n < fields.size() ? fields[n] : ""; }
};

// True for a character allowed in an address: upper-case letters and digits.
bool IsAddressChar(char c);

// Splits one sentence without its line end. Returns nothing when line does not start with "$"
// or "!" followed by an address of 2 to 12 address characters ended by ",", "*" or the end.
std::optional<Sentence> ParseSentence(std::string_view line);
// The same into out, reusing its field storage; returns false (out unspecified) where
// ParseSentence returns nothing.
bool ParseSentenceInto(std::string_view line, Sentence& out);
// The same without splitting the fields (out.fields is left empty): enough to know the kind
// and the checksum, for walks over a whole capture.
bool ParseSentenceHead(std::string_view line, Sentence& out);
// After ParseSentenceHead: splits out's fields, so that out is what ParseSentenceInto gives.
// A walk that wants the fields of only some kinds of sentence splits only those.
void SplitSentenceFields(Sentence& out);

// The two upper-case hex digits of b ("0A").
std::string HexByte(uint8_t b);

// The sentence put back together from its parts: lead, fields joined by ",", and "*" with
// the found text when there was a "*".
std::string Rejoin(const Sentence& s);

// Where one sentence lies in a run of captured bytes.
struct SentenceSpan {
  std::size_t offset = 0;  // of its lead, counted from 0
  std::size_t line = 1;    // 1-based: one more than the LF bytes before offset
  std::string_view text;   // lead up to, not including, the next CR, LF, "$", "!" or end
};

// A place in a run of captured bytes: an offset and the 1-based line number there.
struct WalkPoint {
  std::size_t offset = 0;
  std::size_t line = 1;
};

// Calls visit for every sentence start ("$" or "!") in bytes from the point from on, in
// order. A sentence ends at a CR or LF, or just before the next "$" or "!" (a sentence whose
// line end was lost), or at the end of bytes. Starts whose text ParseSentence refuses are
// visited too; the caller parses. A sentence that reaches the end of bytes is visited only
// when final is true; otherwise the walk stops at its lead, since more bytes may still come.
// visit returns false to stop the walk after that sentence. Returns where the walk stopped.
WalkPoint ForEachSentenceFrom(std::span<const uint8_t> bytes, WalkPoint from, bool final,
                              const std::function<bool(const SentenceSpan&)>& visit);

// The whole run, every sentence visited.
inline void ForEachSentence(std::span<const uint8_t> bytes,
                            const std::function<bool(const SentenceSpan&)>& visit) {
  ForEachSentenceFrom(bytes, {}, true, visit);
}

}  // namespace gps::nmea
