// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// One NMEA 0183 sentence split into its parts, and the walk over the sentences of a byte run.
// Every view points into the text given; the caller keeps that text alive.

#include <algorithm>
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

// The fields of a sentence, as views into its text. Its storage only grows, so that parsing
// sentence after sentence into one Sentence allocates nothing once it has held the longest.
class FieldList {
 public:
  using value_type = std::string_view;
  using const_iterator = const std::string_view*;
  using iterator = const_iterator;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const std::string_view& operator[](std::size_t n) const { return storage_[n]; }
  const std::string_view& front() const { return storage_[0]; }
  const std::string_view& back() const { return storage_[size_ - 1]; }
  const_iterator begin() const { return storage_.data(); }
  const_iterator end() const { return storage_.data() + size_; }

  void clear() { size_ = 0; }
  void push_back(std::string_view field) {
    *Room(1) = field;
    ++size_;
  }
  // For the parser: where the next n fields go, written before Grown tells where they end.
  std::string_view* Room(std::size_t n) {
    if (size_ + n > storage_.size()) storage_.resize(std::max(size_ + n, 2 * storage_.size()));
    return storage_.data() + size_;
  }
  void Grown(const std::string_view* end) {
    size_ = static_cast<std::size_t>(end - storage_.data());
  }

  friend bool operator==(const FieldList& a, const FieldList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const FieldList& a, const std::vector<std::string_view>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  std::vector<std::string_view> storage_;
  std::size_t size_ = 0;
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
  FieldList fields;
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

// The two upper-case hex digits of b ("0A").
std::string HexByte(uint8_t b);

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

// What a walk that parses takes from each sentence: its kind and checksum only (the fields
// are left empty), or its fields too.
enum class Split { Head, Fields };

// Calls visit for every sentence start ("$" or "!") in bytes from the point from on, in
// order. A sentence ends at a CR or LF, or just before the next "$" or "!" (a sentence whose
// line end was lost), or at the end of bytes. A sentence that reaches the end of bytes is
// visited only when final is true; otherwise the walk stops at its lead, since more bytes may
// still come. Each sentence is parsed in the same pass over its bytes, into scratch, which is
// reused for every sentence: visit gets it as ParseSentenceHead or ParseSentenceInto would
// give it, or nullptr for a start they refuse. visit returns false to stop the walk after that
// sentence. Returns where the walk stopped.
WalkPoint ForEachParsedSentenceFrom(
    std::span<const uint8_t> bytes, WalkPoint from, bool final, Split split, Sentence& scratch,
    const std::function<bool(const SentenceSpan&, const Sentence*)>& visit);

}  // namespace gps::nmea
