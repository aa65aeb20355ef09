#include "nmea_sentence.h"

#include <array>

namespace gps::nmea {
namespace {

constexpr std::size_t kMinAddress = 2;
constexpr std::size_t kMaxAddress = 12;

bool IsLead(char c) {
  return c == '$' || c == '!';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void SplitAddress(Sentence& s) {
  const std::string_view a = s.address;
  if (a.front() == 'P') {
    s.talker = a.substr(0, 1);
    s.maker = a.substr(1, 3);
    s.type = a.size() > 4 ? a.substr(4) : std::string_view{};
  } else {
    s.talker = a.substr(0, 2);
    s.type = a.substr(2);
  }
}

}  // namespace

bool IsAddressChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::optional<Sentence> ParseSentence(std::string_view line) {
  Sentence s;
  if (!ParseSentenceInto(line, s)) return std::nullopt;
  return s;
}

bool ParseSentenceHead(std::string_view line, Sentence& s) {
  if (line.empty() || !IsLead(line.front())) return false;
  std::size_t n = 1;
  while (n < line.size() && IsAddressChar(line[n])) ++n;
  const std::size_t addressSize = n - 1;
  if (addressSize < kMinAddress || addressSize > kMaxAddress) return false;
  if (n < line.size() && line[n] != ',' && line[n] != '*') return false;

  s.text = line;
  s.lead = line.front();
  s.address = line.substr(1, addressSize);
  s.maker = {};
  SplitAddress(s);
  s.fields.clear();

  uint8_t sum = 0;
  std::size_t star = 1;
  for (; star < line.size() && line[star] != '*'; ++star) sum ^= static_cast<uint8_t>(line[star]);
  s.expected = sum;
  if (star == line.size()) {
    s.checksum = ChecksumState::Missing;
    s.found = {};
  } else {
    s.found = line.substr(star + 1);
    const bool twoHex =
        s.found.size() == 2 && HexValue(s.found[0]) >= 0 && HexValue(s.found[1]) >= 0;
    const bool equal = twoHex && HexValue(s.found[0]) * 16 + HexValue(s.found[1]) == sum;
    s.checksum = equal ? ChecksumState::Good : ChecksumState::Bad;
  }
  return true;
}

void SplitSentenceFields(Sentence& s) {
  const std::string_view line = s.text;
  const std::size_t bodyEnd =
      s.checksum == ChecksumState::Missing ? line.size() : line.size() - s.found.size() - 1;
  // One pass over the bytes: fields are a few characters each, too short for a search call
  // per field to pay.
  s.fields.clear();
  const char* data = line.data();
  std::size_t start = 1;
  for (std::size_t i = 1; i < bodyEnd; ++i) {
    if (data[i] != ',') continue;
    s.fields.emplace_back(data + start, i - start);
    start = i + 1;
  }
  s.fields.emplace_back(data + start, bodyEnd - start);
}

bool ParseSentenceInto(std::string_view line, Sentence& s) {
  if (!ParseSentenceHead(line, s)) return false;
  SplitSentenceFields(s);
  return true;
}

std::string HexByte(uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 0x0F]};
}

std::string Rejoin(const Sentence& s) {
  std::string out(1, s.lead);
  for (std::size_t i = 0; i < s.fields.size(); ++i) {
    if (i > 0) out += ',';
    out += s.fields[i];
  }
  if (s.checksum != ChecksumState::Missing) {
    out += '*';
    out += s.found;
  }
  return out;
}

WalkPoint ForEachSentenceFrom(std::span<const uint8_t> bytes, WalkPoint from, bool final,
                              const std::function<bool(const SentenceSpan&)>& visit) {
  const char* data = reinterpret_cast<const char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t i = from.offset;
  std::size_t line = from.line;
  while (i < size) {
    const char c = data[i];
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (!IsLead(c)) {
      ++i;
      continue;
    }
    // The bytes that end a sentence, looked up rather than compared one by one.
    static constexpr auto kEnds = [] {
      std::array<bool, 256> ends{};
      for (const char e : {'\r', '\n', '$', '!'}) ends[static_cast<uint8_t>(e)] = true;
      return ends;
    }();
    std::size_t end = i + 1;
    while (end < size && !kEnds[static_cast<uint8_t>(data[end])]) ++end;
    if (end == size && !final) return {i, line};
    const SentenceSpan span{i, line, std::string_view(data + i, end - i)};
    i = end;
    if (!visit(span)) return {i, line};
  }
  return {i, line};
}

}  // namespace gps::nmea
