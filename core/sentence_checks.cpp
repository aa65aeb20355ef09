// SPDX-License-Identifier: BSD-2-Clause
#include "core/sentence_checks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <iterator>
#include <numbers>
#include <optional>

#include "core/checksum_explain.h"
#include "core/gnss_system.h"
#include "core/nmea_tables.h"
#include "core/nmea_values.h"
#include "core/sentence_kind.h"
#include "core/utc_text.h"

namespace gps::nmea {
namespace {

constexpr std::array<CheckRule, 13> kRules = {{
    {RuleId::Checksum, "checksum", Severity::Error,
     "the checksum is wrong, missing or written in a way NMEA 0183 does not allow"},
    {RuleId::LineTooLong, "line-too-long", Severity::Warning,
     "more than 82 characters from the lead to the line end"},
    {RuleId::BadCharacter, "bad-character", Severity::Error,
     "a character NMEA 0183 does not allow inside a sentence"},
    {RuleId::OutOfRange, "out-of-range", Severity::Error,
     "a field outside the values it may take, or a unit other than the standard's"},
    {RuleId::GsvSequence, "gsv-sequence", Severity::Warning,
     "a GSV set with a missing, repeated or out-of-order message, or a satellite count that "
     "disagrees with its rows"},
    {RuleId::GsaNotInGsv, "gsa-not-in-gsv", Severity::Warning,
     "a satellite GSA names as used that the GSV sets do not list"},
    {RuleId::GgaRmcDisagree, "gga-rmc-disagree", Severity::Error,
     "GGA, RMC, GNS and GLL of the same second give different positions or fix states"},
    {RuleId::TimeBackwards, "time-backwards", Severity::Error, "UTC goes backwards"},
    {RuleId::TimeJump, "time-jump", Severity::Warning,
     "UTC jumps forward by more than three update intervals"},
    {RuleId::TimeRepeat, "time-repeat", Severity::Error,
     "a sentence repeats a second already sent, with other content"},
    {RuleId::WeekRollover, "week-rollover", Severity::Error,
     "a date 1024 weeks (or a multiple) away from the capture's other dates"},
    {RuleId::DateJump, "date-jump", Severity::Warning,
     "a date more than a day away from the date before it"},
    {RuleId::TalkerMix, "talker-mix", Severity::Warning,
     "one kind of sentence from two talkers in one second, without a combined GN one"},
}};

constexpr int64_t kSecondUs = 1000000;
constexpr int64_t kDayUs = 24 * 3600 * kSecondUs;
constexpr int64_t kHalfDayUs = kDayUs / 2;
constexpr int32_t kRolloverDays = 1024 * 7;
constexpr double kEarthRadiusM = 6371008.8;

// A short text kept by value (an address, a field), so that what the checks remember costs no
// allocation; longer text is cut. Its 15 characters and their count (the last byte) are two
// words, made in registers: bytes written one by one and read back as words stall the
// processor, and every sentence makes a few.
struct alignas(8) SmallText {
  std::array<uint64_t, 2> w{};
  SmallText() = default;
  explicit SmallText(std::string_view text) {
    const std::size_t k = std::min(text.size(), kMax);
    uint64_t low = 0, high = Byte(15, k);
    for (std::size_t i = 0; i < k; ++i) {
      const uint64_t c = static_cast<uint8_t>(text[i]);
      if (i < 8) {
        low |= Byte(i, c);
      } else {
        high |= Byte(i, c);
      }
    }
    w = {low, high};
  }
  void Append(std::string_view text) {
    std::size_t n = Size();
    const std::size_t k = std::min(text.size(), kMax - n);
    for (std::size_t i = 0; i < k; ++i, ++n) Put(n, static_cast<uint8_t>(text[i]));
    w[1] = (w[1] & ~Byte(15, 0xFF)) | Byte(15, n);
  }
  std::size_t Size() const { return reinterpret_cast<const uint8_t*>(w.data())[15]; }
  std::string_view View() const { return {reinterpret_cast<const char*>(w.data()), Size()}; }
  std::string Text() const { return std::string(View()); }
  friend bool operator==(const SmallText& a, const SmallText& b) {
    return a.w[0] == b.w[0] && a.w[1] == b.w[1];
  }

 private:
  static constexpr std::size_t kMax = 15;
  // Byte i of the sixteen as it lies in memory, holding value.
  static uint64_t Byte(std::size_t i, uint64_t value) {
    const std::size_t shift =
        std::endian::native == std::endian::little ? 8 * (i % 8) : 56 - 8 * (i % 8);
    return value << shift;
  }
  void Put(std::size_t i, uint64_t value) { w[i / 8] |= Byte(i, value); }
};
static_assert(sizeof(SmallText) == 16);

// An ordinary sentence's two-letter talker as one number, compared without a call.
constexpr uint16_t TalkerCode(std::string_view talker) {
  return talker.size() == 2 ? static_cast<uint16_t>(static_cast<uint8_t>(talker[0]) << 8 |
                                                    static_cast<uint8_t>(talker[1]))
                            : 0;
}

// The system of satellite prn of a sentence from talker, whose own system (SystemOfTalker) is
// looked up once a sentence.
GnssSystem SatelliteSystem(std::string_view talker, std::optional<GnssSystem> talkerSystem,
                           int prn) {
  // A GPS talker also reports SBAS and QZSS numbers: SystemOfSatellite tells them.
  if (talkerSystem && *talkerSystem != GnssSystem::Gps) return *talkerSystem;
  return SystemOfSatellite(talker, prn);
}

// The kinds the checks read, told apart once per sentence.
using Kind = SentenceKind;

// The characters NMEA 0183 allows inside a sentence, and "*", looked up.
constexpr auto kAllowed = [] {
  std::array<bool, 256> allowed{};
  for (int c = 0x20; c <= 0x7E; ++c) allowed[static_cast<std::size_t>(c)] = true;
  for (const char c : {'!', '$', '\\', '~'}) allowed[static_cast<uint8_t>(c)] = false;
  return allowed;
}();

// True when every character of text is one kAllowed takes; sixteen at a time where the
// processor can.
bool AllAllowed(std::string_view text) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i del = _mm_set1_epi8(0x7F);
  const __m128i bang = _mm_set1_epi8('!');
  const __m128i dollar = _mm_set1_epi8('$');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i tilde = _mm_set1_epi8('~');
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    // Signed: bytes from 0x80 up are below 0x20 too.
    __m128i bad = _mm_cmplt_epi8(b, space);
    bad = _mm_or_si128(bad, _mm_cmpeq_epi8(b, del));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi8(b, bang));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi8(b, dollar));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi8(b, backslash));
    bad = _mm_or_si128(bad, _mm_cmpeq_epi8(b, tilde));
    if (_mm_movemask_epi8(bad) != 0) return false;
  }
#endif
  for (; i < text.size(); ++i) {
    if (!kAllowed[static_cast<uint8_t>(text[i])]) return false;
  }
  return true;
}

std::string Num(double v, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

std::string TimeText(int64_t us) {
  const int64_t s = us / kSecondUs;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(s / 3600),
                static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
  std::string out = buffer;
  const int64_t hundredths = us % kSecondUs / 10000;
  if (us % kSecondUs != 0) {
    std::snprintf(buffer, sizeof buffer, ".%02d", static_cast<int>(hundredths));
    out += buffer;
  }
  return out;
}

std::string DayText(int32_t day) {
  return IsoUtcText(int64_t{day} * 86400000).substr(0, 10);
}

std::string LineText(const SentenceRef& r) {
  return "line " + std::to_string(r.line);
}

std::optional<int64_t> TimeUs(std::string_view field) {
  TimeOfDay t;
  if (!ParseTimeTo(field, t)) return std::nullopt;
  return ((int64_t{t.hour} * 60 + t.minute) * 60 + t.second) * kSecondUs + t.microsecond;
}

// Degrees of one unit of the last digit of an angle field ("4807.038": 0.001 minutes).
double Resolution(std::string_view field) {
  const std::size_t point = field.find('.');
  const std::size_t decimals = point == std::string_view::npos ? 0 : field.size() - point - 1;
  static constexpr std::array<double, 10> kTenths = {1,    1e-1, 1e-2, 1e-3, 1e-4,
                                                     1e-5, 1e-6, 1e-7, 1e-8, 1e-9};
  return kTenths[std::min<std::size_t>(decimals, kTenths.size() - 1)] / 60.0;
}

// Tells two sentences of the same second apart: eight bytes a step.
uint64_t Hash(std::string_view text) {
  uint64_t h = 1469598103934665603ull ^ text.size();
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t w = 0;
    std::memcpy(&w, text.data() + i, 8);
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  for (; i < text.size(); ++i) h = (h ^ static_cast<uint8_t>(text[i])) * 1099511628211ull;
  return h;
}

// What a timed sentence said, to tell whether the next one of its second says the same: the
// text itself when it is no longer than a sentence may be (a copy costs less than a hash),
// else its hash.
class SentenceContent {
 public:
  void Set(std::string_view text) {
    if (text.size() <= text_.size()) {
      size_ = static_cast<uint8_t>(text.size());
      std::memcpy(text_.data(), text.data(), text.size());
    } else {
      size_ = kHashed;
      hash_ = Hash(text);
    }
  }
  bool Same(std::string_view text) const {
    if (text.size() <= text_.size()) {
      return size_ == text.size() && std::memcmp(text_.data(), text.data(), text.size()) == 0;
    }
    return size_ == kHashed && hash_ == Hash(text);
  }

 private:
  static constexpr uint8_t kHashed = 0xFF;
  std::array<char, 96> text_{};
  uint8_t size_ = 0;
  uint64_t hash_ = 0;
};

// A whole number field, read inline: the checks read tens of them a second.
// Digits and an optional "-", at most nine of them (more are left to ParseIntTo).
[[gnu::always_inline]] inline std::optional<int> Int(std::string_view field) {
  const std::size_t n = field.size();
  if (n == 0) return std::nullopt;
  const bool negative = field[0] == '-';
  if (n > 9 + (negative ? 1 : 0)) {
    int v = 0;
    if (!ParseIntTo(field, v)) return std::nullopt;
    return v;
  }
  int v = 0;
  for (std::size_t i = negative ? 1 : 0; i < n; ++i) {
    const unsigned d = static_cast<unsigned char>(field[i]) - unsigned{'0'};
    if (d > 9) return std::nullopt;
    v = v * 10 + static_cast<int>(d);
  }
  if (negative && n == 1) return std::nullopt;
  return negative ? -v : v;
}

// Where the fields of a kind of sentence tell its time and position.
struct KindPlace {
  Kind kind;
  std::size_t time;      // 0: none
  std::size_t latitude;  // 0: none; the longitude is two fields on
};
constexpr std::array<KindPlace, 5> kTimed = {{
    {Kind::Gga, 1, 2},
    {Kind::Rmc, 1, 3},
    {Kind::Gns, 1, 2},
    {Kind::Gll, 5, 1},
    {Kind::Zda, 1, 0},
}};

// Kinds that carry the receiver's one solution: one talker for each in a second, or GN.
bool IsSolutionKind(Kind k) {
  return k == Kind::Gga || k == Kind::Rmc || k == Kind::Gns || k == Kind::Gll || k == Kind::Vtg ||
         k == Kind::Zda;
}

enum class RangeKind { Latitude, Longitude, Dop, FixQuality, FixType, Status, Unit };
struct RangeCheck {
  Kind type;
  std::size_t field;
  RangeKind kind;
  char unit;  // Unit: the letter the standard gives
  std::string_view name;
};
constexpr std::array<RangeCheck, 23> kRanges = {{
    {Kind::Gga, 2, RangeKind::Latitude, 0, "latitude"},
    {Kind::Gga, 4, RangeKind::Longitude, 0, "longitude"},
    {Kind::Gga, 6, RangeKind::FixQuality, 0, "fix quality"},
    {Kind::Gga, 8, RangeKind::Dop, 0, "HDOP"},
    {Kind::Gga, 10, RangeKind::Unit, 'M', "altitude unit"},
    {Kind::Gga, 12, RangeKind::Unit, 'M', "geoid separation unit"},
    {Kind::Rmc, 2, RangeKind::Status, 0, "status"},
    {Kind::Rmc, 3, RangeKind::Latitude, 0, "latitude"},
    {Kind::Rmc, 5, RangeKind::Longitude, 0, "longitude"},
    {Kind::Gll, 1, RangeKind::Latitude, 0, "latitude"},
    {Kind::Gll, 3, RangeKind::Longitude, 0, "longitude"},
    {Kind::Gll, 6, RangeKind::Status, 0, "status"},
    {Kind::Gns, 2, RangeKind::Latitude, 0, "latitude"},
    {Kind::Gns, 4, RangeKind::Longitude, 0, "longitude"},
    {Kind::Gns, 8, RangeKind::Dop, 0, "HDOP"},
    {Kind::Gsa, 2, RangeKind::FixType, 0, "fix type"},
    {Kind::Gsa, 15, RangeKind::Dop, 0, "PDOP"},
    {Kind::Gsa, 16, RangeKind::Dop, 0, "HDOP"},
    {Kind::Gsa, 17, RangeKind::Dop, 0, "VDOP"},
    {Kind::Vtg, 2, RangeKind::Unit, 'T', "true course unit"},
    {Kind::Vtg, 4, RangeKind::Unit, 'M', "magnetic course unit"},
    {Kind::Vtg, 6, RangeKind::Unit, 'N', "speed unit"},
    {Kind::Vtg, 8, RangeKind::Unit, 'K', "speed unit"},
}};

std::string Quoted(std::string_view text) {
  // Appended: GCC 12 at -O3 warns, wrongly, of overlapping copies in "\"" + a temporary.
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

}  // namespace

std::span<const CheckRule> CheckRules() {
  return kRules;
}

const CheckRule& RuleOf(RuleId id) {
  return kRules[static_cast<std::size_t>(id)];
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", b);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string FindingLine(std::string_view file, const Finding& f) {
  std::string out(file);
  out += ':';
  out += std::to_string(f.at.line);
  out += f.severity == Severity::Error ? ": error: " : ": warning: ";
  out += RuleOf(f.rule).name;
  out += ": ";
  out += f.message;
  return out;
}

std::string FindingJson(std::string_view file, const Finding& f) {
  return "{\"file\": " + JsonString(file) + ", \"line\": " + std::to_string(f.at.line) +
         ", \"severity\": " + (f.severity == Severity::Error ? "\"error\"" : "\"warning\"") +
         ", \"rule\": " + JsonString(RuleOf(f.rule).name) +
         ", \"message\": " + JsonString(f.message) + "}";
}

// Everything the checks remember between sentences.
struct SentenceChecker::State {
  struct Position {
    SmallText address;
    Kind kind = Kind::Other;
    uint16_t talker = 0;  // TalkerCode
    std::optional<double> latitude, longitude;
    double resolution = 0;      // degrees, the coarser of latitude and longitude
    int fix = -1;               // 1 a fix, 0 none, -1 not told
    const char* fixLabel = "";  // "fix quality ", "status ", "mode "
    SmallText fixField;
    SentenceRef ref;
  };
  struct Timed {
    SmallText address;
    Kind kind = Kind::Other;
    uint16_t talker = 0;  // TalkerCode
    SentenceRef ref;
  };
  struct Used {
    GnssSystem system;
    int prn;
    SentenceRef ref;
  };
  struct Epoch {
    bool open = false;
    int64_t timeUs = 0;
    std::vector<Position> positions;
    std::vector<Timed> solutions;  // sentences of the solution kinds, by address
    std::vector<Used> used;
  };
  struct GsvSet {
    SmallText key;  // talker, and "/" with the signal of NMEA 0183 4.10
    bool active = false;
    bool seen = false;  // a set began before
    int total = 0;
    int next = 0;  // the message number awaited
    int count = 0;
    int rows = 0;
    SentenceRef first, last;
    std::vector<std::pair<GnssSystem, int>> listing;  // being read
    std::vector<std::pair<GnssSystem, int>> listed;   // of the latest whole set
    uint32_t listedSystems = 0;                       // a bit for each system listed
    bool whole = false;                               // a whole set has come
    SentenceRef listedAt;                             // its first message
    std::optional<GnssSystem> system;
  };
  struct DateSeen {
    int32_t day = 0;
    SentenceRef ref;
    SmallText address;
  };

  explicit State(Report r) : report(std::move(r)) {}

  void Emit(RuleId rule, const SentenceRef& at, std::string message,
            std::vector<SentenceRef> related = {}, std::optional<Severity> severity = {}) {
    Finding f;
    f.rule = rule;
    f.severity = severity.value_or(RuleOf(rule).severity);
    f.at = at;
    f.related = std::move(related);
    f.message = std::move(message);
    report(f);
  }

  void Line(const SentenceSpan& span, const Sentence* s, std::string_view line,
            const SentenceRef& ref);
  void Content(const nmea::Sentence& s, const SentenceRef& ref);
  void Ranges(const nmea::Sentence& s, Kind kind, const SentenceRef& ref);
  [[gnu::cold]] void OutOfRange(const nmea::Sentence& s, const RangeCheck& r,
                                const SentenceRef& ref);
  void Gsv(const nmea::Sentence& s, const SentenceRef& ref);
  void Gsa(const nmea::Sentence& s, const SentenceRef& ref);
  void AddDate(int32_t day, const nmea::Sentence& s, const SentenceRef& ref);
  void EnterTime(int64_t timeUs, const nmea::Sentence& s, const SentenceRef& ref);
  void CloseEpoch();
  void Finish();
  // RMC, GNS and GLL between two GGA of their talker must name the time of one of them.
  void PairWithGga(int64_t timeUs, Kind kind, const nmea::Sentence& s, const SentenceRef& ref);

  // The last time of each timed kind, and the shortest step between two of its times.
  struct AddressTime {
    SmallText address;
    int64_t timeUs = 0;
    int64_t interval = 0;
    SentenceContent content;
    SentenceRef ref;
  };

  Report report;
  Epoch epoch;
  std::vector<AddressTime> times;
  std::vector<GsvSet> gsv;
  // The position of the sentence being read, as Ranges found it.
  std::optional<double> rangeLatitude, rangeLongitude;
  std::vector<std::pair<GnssSystem, int>> gsvRows;  // scratch: the satellites of one message
  std::vector<Position> ordered;                    // scratch: an epoch's positions, GGA first
  std::vector<std::pair<GnssSystem, int>> reportedUnlisted;
  // Per talker: its last GGA, and the RMC, GNS and GLL that came after it.
  struct Timed2 {
    SmallText address;
    int64_t timeUs = 0;
    SentenceRef ref;
  };
  struct GgaRun {
    SmallText talker;
    std::optional<Timed2> gga;
    std::vector<Timed2> after;
  };
  std::vector<GgaRun> ggaRuns;
  std::vector<DateSeen> lastDates;  // the last of each kind
  // Two kinds whose last dates stand apart, and by how much (first less second), as reported.
  struct DatesApart {
    SmallText first, second;
    int32_t diff = 0;
  };
  std::vector<DatesApart> apart;
};

void SentenceChecker::State::Line(const SentenceSpan& span, const nmea::Sentence* s,
                                  std::string_view line, const SentenceRef& ref) {
  const bool lengthOk = span.text.size() + 2 <= kMaxSentenceChars;
  const bool good = s != nullptr && s->checksum == ChecksumState::Good;
  bool lowerCase = false;
  if (good) {
    lowerCase =
        std::any_of(s->found.begin(), s->found.end(), [](char c) { return c >= 'a' && c <= 'f'; });
  }
  const bool charsOk = AllAllowed(span.text.substr(1));
  const bool glued = line.size() > span.text.size();
  if (good && lengthOk && charsOk && !lowerCase && !glued) return;

  std::size_t minFields = 0;
  if (s != nullptr && !s->Proprietary()) {
    if (const SentenceTable* table = FindTable(s->type)) minFields = table->minFields;
  }
  const ChecksumExplanation e = ExplainChecksum(line, minFields);
  if (!good || lowerCase) {
    const bool onlyMissing = e.Has(ChecksumDiagnosis::NoChecksum) && e.diagnoses.size() <= 3;
    const Severity severity =
        (good && lowerCase) || (onlyMissing && !glued) ? Severity::Warning : Severity::Error;
    Emit(RuleId::Checksum, ref, ChecksumMessage(e), {}, severity);
  }
  if (!lengthOk) {
    Emit(RuleId::LineTooLong, ref,
         std::to_string(span.text.size() + 2) + " characters with CR LF; NMEA 0183 allows 82");
  }
  if (!charsOk && e.badColumn != 0) {
    const auto b = static_cast<uint8_t>(line[e.badColumn - 1]);
    std::string shown = b >= 0x21 && b <= 0x7E ? Quoted(std::string(1, static_cast<char>(b)))
                                               : "byte " + HexByte(b);
    Emit(RuleId::BadCharacter, ref,
         shown + " at column " + std::to_string(e.badColumn) + " is not allowed in a sentence");
  }
}

void SentenceChecker::State::Ranges(const nmea::Sentence& s, Kind kind, const SentenceRef& ref) {
  rangeLatitude.reset();
  rangeLongitude.reset();
  // The table lists each kind's checks together: only that stretch of it is read.
  static const auto kStretches = [] {
    std::array<std::pair<std::size_t, std::size_t>, 9> stretches{};
    for (std::size_t i = kRanges.size(); i-- > 0;) {
      auto& [first, end] = stretches[static_cast<std::size_t>(kRanges[i].type)];
      if (end == 0) end = i + 1;
      first = i;
    }
    return stretches;
  }();
  const auto [first, end] = kStretches[static_cast<std::size_t>(kind)];
  for (std::size_t i = first; i < end; ++i) {
    const RangeCheck& r = kRanges[i];
    const std::string_view v = s.Field(r.field);
    if (v.empty()) continue;
    // Only what is read here: the text of a finding is made once it is known to be one.
    bool bad = false;
    switch (r.kind) {
      case RangeKind::Latitude:
        rangeLatitude = ParseLatitude(v, s.Field(r.field + 1));
        bad = !rangeLatitude;
        break;
      case RangeKind::Longitude:
        rangeLongitude = ParseLongitude(v, s.Field(r.field + 1));
        bad = !rangeLongitude;
        break;
      case RangeKind::Dop: {
        const auto d = ParseNumber(v);
        bad = !d || *d <= 0;
        break;
      }
      case RangeKind::FixQuality: {
        const auto q = Int(v);
        bad = !q || *q < 0 || *q > 8;
        break;
      }
      case RangeKind::FixType: {
        const auto t = Int(v);
        bad = !t || *t < 1 || *t > 3;
        break;
      }
      case RangeKind::Status:
        bad = v != "A" && v != "V";
        break;
      case RangeKind::Unit:
        bad = v.size() != 1 || v[0] != r.unit;
        break;
    }
    if (bad) OutOfRange(s, r, ref);
  }
}

void SentenceChecker::State::OutOfRange(const nmea::Sentence& s, const RangeCheck& r,
                                        const SentenceRef& ref) {
  const std::string_view v = s.Field(r.field);
  std::string problem;
  switch (r.kind) {
    case RangeKind::Latitude:
      problem = Quoted(std::string(v) + "," + std::string(s.Field(r.field + 1))) +
                " is no latitude (0 to 90 degrees, N or S)";
      break;
    case RangeKind::Longitude:
      problem = Quoted(std::string(v) + "," + std::string(s.Field(r.field + 1))) +
                " is no longitude (0 to 180 degrees, E or W)";
      break;
    case RangeKind::Dop:
      problem = Quoted(v) + " is no dilution of precision (above 0)";
      break;
    case RangeKind::FixQuality:
      problem = Quoted(v) + " is not 0 to 8";
      break;
    case RangeKind::FixType:
      problem = Quoted(v) + " is not 1, 2 or 3";
      break;
    case RangeKind::Status:
      problem = Quoted(v) + " is not A or V";
      break;
    case RangeKind::Unit:
      problem = Quoted(v) + " where NMEA 0183 gives " + Quoted(std::string(1, r.unit));
      break;
  }
  Emit(RuleId::OutOfRange, ref,
       std::string(s.address) + " field " + std::to_string(r.field) + " (" + std::string(r.name) +
           "): " + problem);
}

void SentenceChecker::State::Gsv(const nmea::Sentence& s, const SentenceRef& ref) {
  const std::size_t dataFields = s.fields.empty() ? 0 : s.fields.size() - 1;
  const auto total = Int(s.Field(1));
  const auto number = Int(s.Field(2));
  const auto count = Int(s.Field(3));
  if (!total || !number || dataFields < 3) return;
  SmallText key(s.talker);
  std::size_t satelliteFields = dataFields - 3;
  if (satelliteFields % 4 == 1) {
    key.Append("/");
    key.Append(s.Field(dataFields));
    --satelliteFields;
  }
  const std::string_view address = s.address;
  // Rows: the satellites of this message, with their ranges.
  int rows = 0;
  std::vector<std::pair<GnssSystem, int>>& here = gsvRows;
  here.clear();
  const std::optional<GnssSystem> talkerSystem = SystemOfTalker(s.talker);
  for (std::size_t first = 4; first + 3 <= 3 + satelliteFields; first += 4) {
    const auto prn = Int(s.Field(first));
    if (!prn) continue;
    ++rows;
    here.push_back({SatelliteSystem(s.talker, talkerSystem, *prn), *prn});
    // Two digits of azimuth, or of C/N0, cannot be out of range: only longer or negative ones
    // are read.
    const std::string_view azimuthField = s.Field(first + 2), cnrField = s.Field(first + 3);
    const auto elevation = Int(s.Field(first + 1));
    auto satText = [&] { return "satellite " + std::to_string(*prn); };
    if (elevation && (*elevation > 90 || *elevation < -90)) {
      Emit(RuleId::OutOfRange, ref,
           std::string(address) + " " + satText() + ": elevation " + std::to_string(*elevation) +
               " is over 90 degrees");
    }
    if (azimuthField.size() > 2 || azimuthField.starts_with('-')) {
      const auto azimuth = Int(azimuthField);
      if (azimuth && (*azimuth < 0 || *azimuth > 359)) {
        Emit(RuleId::OutOfRange, ref,
             std::string(address) + " " + satText() + ": azimuth " + std::to_string(*azimuth) +
                 " is not 0 to 359");
      }
    }
    if (cnrField.size() > 2 || cnrField.starts_with('-')) {
      const auto cnr = Int(cnrField);
      if (cnr && (*cnr < 0 || *cnr > 99)) {
        Emit(RuleId::OutOfRange, ref,
             std::string(address) + " " + satText() + ": C/N0 " + std::to_string(*cnr) +
                 " is not 0 to 99 dB-Hz");
      }
    }
  }

  auto it = std::find_if(gsv.begin(), gsv.end(), [&](const GsvSet& g) { return g.key == key; });
  if (it == gsv.end()) {
    gsv.push_back({});
    it = std::prev(gsv.end());
    it->key = key;
    it->system = SystemOfTalker(s.talker);
  }
  GsvSet& g = *it;
  auto of = [&] { return " of " + std::to_string(*total); };
  if (*number < 1 || *number > *total) {
    Emit(RuleId::GsvSequence, ref,
         std::string(address) + " message " + std::to_string(*number) + of() + " cannot be");
    g.active = false;
    return;
  }
  if (*number == 1) {
    if (g.active) {
      Emit(RuleId::GsvSequence, g.last,
           std::string(address) + " set of " + std::to_string(g.total) +
               " messages ends after message " + std::to_string(g.next - 1),
           {g.first, ref});
    }
    g.active = true;
    g.seen = true;
    g.total = *total;
    g.next = 1;
    g.count = count.value_or(-1);
    g.rows = 0;
    g.first = ref;
    g.listing.clear();
  } else if (!g.active) {
    // A set whose first message went before: at the capture's start that is no fault.
    if (g.seen && g.next != *number) {
      Emit(RuleId::GsvSequence, ref,
           std::string(address) + " message " + std::to_string(*number) + of() +
               " without message 1");
    }
    g.next = *number + 1;
    return;
  } else if (*total != g.total) {
    Emit(RuleId::GsvSequence, ref,
         std::string(address) + " message " + std::to_string(*number) + of() + " inside a set of " +
             std::to_string(g.total),
         {g.first});
    g.active = false;
    return;
  } else if (*number == g.next - 1) {
    Emit(RuleId::GsvSequence, ref,
         std::string(address) + " message " + std::to_string(*number) + of() + " repeated",
         {g.last});
    return;
  } else if (*number != g.next) {
    const std::string what = *number > g.next ? "missing" : "out of order";
    Emit(RuleId::GsvSequence, ref,
         std::string(address) + " message " + std::to_string(*number) + of() + " follows message " +
             std::to_string(g.next - 1) + ": " + what,
         {g.last});
    g.active = false;
    g.next = *number + 1;
    return;
  }
  g.rows += rows;
  g.listing.insert(g.listing.end(), here.begin(), here.end());
  g.last = ref;
  g.next = *number + 1;
  if (*number == g.total) {
    g.active = false;
    if (g.count >= 0 && g.rows != g.count) {
      Emit(RuleId::GsvSequence, ref,
           std::string(address) + " set says " + std::to_string(g.count) +
               " satellites in view but lists " + std::to_string(g.rows),
           {g.first});
    }
    g.listed.swap(g.listing);
    g.listedSystems = 0;
    for (const auto& [system, prn] : g.listed)
      g.listedSystems |= 1u << static_cast<unsigned>(system);
    g.listing.clear();
    g.whole = true;
    g.listedAt = g.first;
    for (const auto& id : g.listed) {
      std::erase(reportedUnlisted, id);
    }
  }
}

void SentenceChecker::State::Gsa(const nmea::Sentence& s, const SentenceRef& ref) {
  std::optional<GnssSystem> idSystem;
  if (s.fields.size() > 18) {
    if (const auto id = Int(s.Field(18))) idSystem = SystemOfGsaId(*id);
  }
  const auto type = Int(s.Field(2));
  if (type && *type < 2) return;
  for (std::size_t n = 3; n <= 14; ++n) {
    const auto prn = Int(s.Field(n));
    if (!prn || *prn <= 0) continue;
    epoch.used.push_back({idSystem.value_or(SystemOfSatellite(s.talker, *prn)), *prn, ref});
  }
}

void SentenceChecker::State::AddDate(int32_t day, const nmea::Sentence& s, const SentenceRef& ref) {
  const DateSeen seen{day, ref, SmallText(s.address)};
  // One finding each time two dates part: a kind against its own last date, and against each
  // other kind's last date while the two stay apart by the same amount (an RMC and a ZDA that
  // disagree every second are one finding, not one a second).
  auto compare = [&](const DateSeen& last, bool sameKind) {
    const int32_t diff = day - last.day;
    const int32_t away = diff < 0 ? -diff : diff;
    // Nearly always the dates agree and no two kinds stand apart: then nothing is looked up.
    if (away <= 1 && apart.empty()) return;
    auto known = std::find_if(apart.begin(), apart.end(), [&](const DatesApart& a) {
      return (a.first == seen.address && a.second == last.address) ||
             (a.first == last.address && a.second == seen.address);
    });
    if (away <= 1) {
      if (known != apart.end()) apart.erase(known);
      return;
    }
    if (!sameKind) {
      const int32_t signedDiff =
          known != apart.end() && known->first == last.address ? -diff : diff;
      if (known != apart.end() && known->diff == signedDiff) return;
      if (known == apart.end()) {
        apart.push_back({seen.address, last.address, diff});
      } else {
        known->diff = signedDiff;
      }
    }
    const std::string text = seen.address.Text() + " date " + DayText(day);
    const std::string other =
        last.address.Text() + " date " + DayText(last.day) + " (" + LineText(last.ref) + ")";
    const std::string side = diff < 0 ? " before " : " after ";
    // A day either way: the two dates may stand on either side of a midnight.
    const int32_t rest = away % kRolloverDays;
    if (away >= kRolloverDays - 1 && (rest <= 1 || rest >= kRolloverDays - 1)) {
      const int32_t weeks = (away + 1) / kRolloverDays * 1024;
      Emit(RuleId::WeekRollover, ref,
           text + " is " + std::to_string(weeks) + " weeks" + side + other +
               ": a GPS week number rollover",
           {last.ref});
    } else {
      Emit(RuleId::DateJump, ref, text + " is " + std::to_string(away) + " days" + side + other,
           {last.ref});
    }
  };
  auto own = std::find_if(lastDates.begin(), lastDates.end(),
                          [&](const DateSeen& d) { return d.address == seen.address; });
  if (own != lastDates.end()) compare(*own, true);
  for (const DateSeen& other : lastDates) {
    if (!(other.address == seen.address)) compare(other, false);
  }
  if (own != lastDates.end()) {
    *own = seen;
  } else {
    lastDates.push_back(seen);
  }
}

void SentenceChecker::State::EnterTime(int64_t timeUs, const nmea::Sentence& s,
                                       const SentenceRef& ref) {
  if (!epoch.open || epoch.timeUs != timeUs) {
    CloseEpoch();
    epoch.open = true;
    epoch.timeUs = timeUs;
  }
  // Each kind against its own last time: kinds may stand for different moments (a ZDA
  // names the coming second), a kind cannot go back.
  const SmallText address(s.address);
  auto it = std::find_if(times.begin(), times.end(),
                         [&](const AddressTime& t) { return t.address == address; });
  if (it == times.end()) {
    AddressTime& first = times.emplace_back();
    first.address = address;
    first.timeUs = timeUs;
    first.content.Set(s.text);
    first.ref = ref;
    return;
  }
  AddressTime& last = *it;
  int64_t step = timeUs - last.timeUs;
  if (step <= -kHalfDayUs) step += kDayUs;  // past midnight
  if (step > kHalfDayUs) step -= kDayUs;
  auto from = [&] { return "UTC " + TimeText(last.timeUs) + " of " + LineText(last.ref); };
  if (step < 0) {
    Emit(RuleId::TimeBackwards, ref,
         address.Text() + " UTC " + TimeText(timeUs) + " comes after its " + from(), {last.ref});
  } else if (step == 0) {
    if (!last.content.Same(s.text)) {
      Emit(RuleId::TimeRepeat, ref,
           address.Text() + " repeats the " + from() + " with other content", {last.ref});
    }
  } else {
    if (last.interval > 0 && step > 3 * last.interval && step > 2 * kSecondUs) {
      Emit(RuleId::TimeJump, ref,
           address.Text() + " UTC " + TimeText(timeUs) + " comes " +
               Num(static_cast<double>(step) / 1e6, 2) + " s after its " + from() +
               "; it is sent every " + Num(static_cast<double>(last.interval) / 1e6, 2) + " s",
           {last.ref});
    }
    if (last.interval == 0 || step < last.interval) last.interval = step;
  }
  last.timeUs = timeUs;
  last.content.Set(s.text);
  last.ref = ref;
}

void SentenceChecker::State::CloseEpoch() {
  // Positions and fix states: each against the first of its talker (GGA first when there),
  // ordered in a vector kept for it rather than by a sort that takes memory each epoch.
  const auto isGga = [](const Position& p) { return p.kind == Kind::Gga; };
  if (!std::is_partitioned(epoch.positions.begin(), epoch.positions.end(), isGga)) {
    ordered.clear();
    std::copy_if(epoch.positions.begin(), epoch.positions.end(), std::back_inserter(ordered),
                 isGga);
    std::remove_copy_if(epoch.positions.begin(), epoch.positions.end(), std::back_inserter(ordered),
                        isGga);
    epoch.positions.swap(ordered);
  }
  for (std::size_t i = 0; i < epoch.positions.size(); ++i) {
    const Position& b = epoch.positions[i];
    const Position* a = nullptr;
    for (std::size_t j = 0; j < i && a == nullptr; ++j) {
      if (epoch.positions[j].talker == b.talker) {
        a = &epoch.positions[j];
      }
    }
    if (a == nullptr || a->address == b.address) continue;
    auto pair = [&] {
      return a->address.Text() + " and " + b.address.Text() + " of UTC " + TimeText(epoch.timeUs);
    };
    if (a->fix >= 0 && b.fix >= 0 && a->fix != b.fix) {
      Emit(RuleId::GgaRmcDisagree, b.ref,
           pair() + " disagree on the fix: " + a->fixLabel + a->fixField.Text() + ", " +
               b.fixLabel + b.fixField.Text(),
           {a->ref});
      continue;
    }
    if (a->fix == 0 || b.fix == 0 || !a->latitude || !b.latitude || !a->longitude || !b.longitude) {
      continue;
    }
    // Two senders may round the last digit each their own way; a metre is below any fix's
    // own noise.
    const double tolerance = 2 * std::max(a->resolution, b.resolution) * 1.001;
    const double dLat = std::abs(*a->latitude - *b.latitude);
    const double dLon = std::abs(*a->longitude - *b.longitude);
    if (dLat <= tolerance && dLon <= tolerance) continue;
    const double rad = std::numbers::pi / 180.0;
    const double metres =
        std::hypot(dLon * rad * std::cos(*a->latitude * rad), dLat * rad) * kEarthRadiusM;
    if (metres > 1.0) {
      Emit(RuleId::GgaRmcDisagree, b.ref, pair() + " give positions " + Num(metres, 1) + " m apart",
           {a->ref});
    }
  }

  // One solution kind from two talkers, with no combined GN one.
  for (std::size_t i = 0; i < epoch.solutions.size(); ++i) {
    const Timed& b = epoch.solutions[i];
    bool firstOfTalker = true, combined = false;
    const Timed* other = nullptr;
    for (std::size_t j = 0; j < epoch.solutions.size(); ++j) {
      const Timed& a = epoch.solutions[j];
      if (a.kind != b.kind) continue;
      if (a.talker == TalkerCode("GN")) combined = true;
      if (j < i && a.address == b.address) firstOfTalker = false;
      if (j < i && a.address != b.address && other == nullptr) other = &a;
    }
    if (!combined && firstOfTalker && other != nullptr) {
      Emit(RuleId::TalkerMix, b.ref,
           b.address.Text() + " beside " + other->address.Text() + " (" + LineText(other->ref) +
               ") in one second, without a GN" + std::string(b.address.View().substr(2)),
           {other->ref});
    }
  }

  // Satellites used that no GSV set lists, for the systems some GSV set speaks for.
  for (const Used& u : epoch.used) {
    const std::pair<GnssSystem, int> id{u.system, u.prn};
    bool covered = false, listed = false;
    SentenceRef where;
    for (const GsvSet& g : gsv) {
      if (!g.whole) continue;
      const bool speaks =
          g.system == u.system || (g.listedSystems >> static_cast<unsigned>(u.system) & 1u) != 0;
      if (!speaks) continue;
      covered = true;
      where = g.listedAt;
      if (std::find(g.listed.begin(), g.listed.end(), id) != g.listed.end()) listed = true;
    }
    if (!covered || listed) continue;
    if (std::find(reportedUnlisted.begin(), reportedUnlisted.end(), id) != reportedUnlisted.end()) {
      continue;
    }
    reportedUnlisted.push_back(id);
    Emit(RuleId::GsaNotInGsv, u.ref,
         "satellite " + std::string(1, SystemLetter(u.system)) + std::to_string(u.prn) +
             " is used but the latest GSV set (" + LineText(where) + ") does not list it",
         {where});
  }

  epoch.open = false;
  epoch.positions.clear();
  epoch.solutions.clear();
  epoch.used.clear();
}

void SentenceChecker::State::Content(const nmea::Sentence& s, const SentenceRef& ref) {
  if (s.Proprietary()) return;
  const Kind kind = KindOfType(s.type);
  if (kind == Kind::Other) return;
  Ranges(s, kind, ref);
  if (kind == Kind::Gsv) {
    Gsv(s, ref);
    return;
  }
  for (const KindPlace& k : kTimed) {
    if (k.kind != kind) continue;
    // A sentence without its time belongs to no second for sure: it is compared with none.
    const auto t = TimeUs(s.Field(k.time));
    if (!t) break;
    // Paired before its time is entered: the GGA's step is then that of the GGA before.
    PairWithGga(*t, kind, s, ref);
    EnterTime(*t, s, ref);
    if (k.latitude != 0) {
      Position p;
      p.address = SmallText(s.address);
      p.kind = kind;
      p.talker = TalkerCode(s.talker);
      p.ref = ref;
      const std::string_view lat = s.Field(k.latitude);
      const std::string_view lon = s.Field(k.latitude + 2);
      p.latitude = rangeLatitude;  // read by Ranges
      p.longitude = rangeLongitude;
      p.resolution = std::max(Resolution(lat), Resolution(lon));
      if (kind == Kind::Gga) {
        const auto q = Int(s.Field(6));
        // 6 (dead reckoning), 7 (manual) and 8 (simulator) say nothing of a fix.
        if (q && *q <= 5) p.fix = *q == 0 ? 0 : 1;
        p.fixLabel = "fix quality ";
        p.fixField = SmallText(s.Field(6));
      } else if (kind == Kind::Rmc || kind == Kind::Gll) {
        const std::string_view status = s.Field(kind == Kind::Rmc ? 2 : 6);
        if (status == "A") p.fix = 1;
        if (status == "V") p.fix = 0;
        p.fixLabel = "status ";
        p.fixField = SmallText(status);
      } else if (kind == Kind::Gns) {
        const std::string_view mode = s.Field(6);
        if (!mode.empty()) {
          p.fix = mode.find_first_not_of('N') == std::string_view::npos ? 0 : 1;
        }
        p.fixLabel = "mode ";
        p.fixField = SmallText(mode);
      }
      if (p.fix >= 0 || p.latitude) epoch.positions.push_back(p);
    }
    break;
  }
  if (IsSolutionKind(kind) && epoch.open) {
    const SmallText address(s.address);
    if (std::none_of(epoch.solutions.begin(), epoch.solutions.end(),
                     [&](const Timed& t) { return t.address == address; })) {
      epoch.solutions.push_back({address, kind, TalkerCode(s.talker), ref});
    }
  }
  if (kind == Kind::Gsa) Gsa(s, ref);
  if (kind == Kind::Rmc) {
    if (const auto d = ParseDate(s.Field(9))) {
      if (const auto day = DayNumber(d->year, d->month, d->day)) AddDate(*day, s, ref);
    }
  } else if (kind == Kind::Zda) {
    const auto day = Int(s.Field(2));
    const auto month = Int(s.Field(3));
    const auto year = Int(s.Field(4));
    if (day && month && year) {
      if (const auto n = DayNumber(*year, *month, *day)) AddDate(*n, s, ref);
    }
  }
}

void SentenceChecker::State::PairWithGga(int64_t timeUs, Kind kind, const nmea::Sentence& s,
                                         const SentenceRef& ref) {
  if (kind != Kind::Gga && kind != Kind::Rmc && kind != Kind::Gns && kind != Kind::Gll) return;
  const SmallText talker(s.talker);
  auto run = std::find_if(ggaRuns.begin(), ggaRuns.end(),
                          [&](const GgaRun& r) { return r.talker == talker; });
  if (run == ggaRuns.end()) {
    ggaRuns.push_back({talker, std::nullopt, {}});
    run = std::prev(ggaRuns.end());
  }
  const Timed2 here{SmallText(s.address), timeUs, ref};
  if (kind != Kind::Gga) {
    // Bounded: a talker without a second GGA keeps only its first few.
    if (run->gga && run->after.size() < 16) run->after.push_back(here);
    return;
  }
  // Sent before or after the GGA of their second, never with a time of neither. Times written
  // with other decimals agree to a hundredth; one between two GGA further apart than the GGA's
  // own step belongs to a GGA that was lost, not to neither; past midnight nothing is told.
  if (!run->gga) {  // the talker's first GGA: nothing came after one before it
    run->gga = here;
    return;
  }
  const int64_t before = run->gga->timeUs;
  constexpr int64_t kHundredthUs = 10000;
  auto same = [](int64_t a, int64_t b) { return (a > b ? a - b : b - a) <= kHundredthUs; };
  const auto ggaTimes = std::find_if(
      times.begin(), times.end(), [&](const AddressTime& t) { return t.address == here.address; });
  const int64_t step = ggaTimes == times.end() ? 0 : ggaTimes->interval;
  for (const Timed2& other : run->after) {
    if (timeUs < before || same(other.timeUs, before) || same(other.timeUs, timeUs)) continue;
    const bool between = other.timeUs > before && other.timeUs < timeUs;
    if (between && (step == 0 || timeUs - before > step + kHundredthUs)) continue;
    Emit(RuleId::GgaRmcDisagree, other.ref,
         other.address.Text() + " UTC " + TimeText(other.timeUs) + " is the time of neither " +
             run->gga->address.Text() + " around it (" + TimeText(run->gga->timeUs) + " on " +
             LineText(run->gga->ref) + ", " + TimeText(timeUs) + " on " + LineText(ref) + ")",
         {run->gga->ref, ref});
  }
  run->gga = here;
  run->after.clear();
}

void SentenceChecker::State::Finish() {
  CloseEpoch();
}

SentenceChecker::SentenceChecker(Report report)
    : state_(std::make_unique<State>(std::move(report))) {}

SentenceChecker::~SentenceChecker() = default;

void SentenceChecker::Add(std::span<const uint8_t> bytes) {
  WalkPoint from{0, pendingLine_};
  std::size_t base = pendingOffset_;
  if (!pending_.empty()) {
    // The cut sentence takes this piece's bytes up to its line's end, so that it ends in the
    // copy with every lead glued inside its line; the walk of the piece goes on after it.
    const auto lineEnd =
        std::find_if(bytes.begin(), bytes.end(), [](uint8_t b) { return b == '\r' || b == '\n'; });
    const auto copied =
        static_cast<std::size_t>(lineEnd - bytes.begin()) + (lineEnd == bytes.end() ? 0 : 1);
    pending_.insert(pending_.end(), bytes.begin(),
                    bytes.begin() + static_cast<std::ptrdiff_t>(copied));
    cut_.swap(pending_);
    const std::size_t cutBase = pendingOffset_;
    from = Walk(cut_, {0, pendingLine_}, cutBase, false);
    if (copied == bytes.size()) return;  // the piece is in the cut, and so is what it left
    // The copy ends with a line end: nothing of it waits.
    base = cutBase + cut_.size() - copied;
    from.offset = copied;
  }
  Walk(bytes, from, base, false);
}

void SentenceChecker::Finish() {
  cut_.swap(pending_);
  Walk(cut_, {0, pendingLine_}, pendingOffset_, true);
  pending_.clear();
  state_->Finish();
}

WalkPoint SentenceChecker::Walk(std::span<const uint8_t> bytes, WalkPoint from, std::size_t base,
                                bool final) {
  const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const WalkPoint stop = ForEachParsedSentenceFrom(
      bytes, from, final, Split::Fields, scratch_,
      [&](const SentenceSpan& span, const nmea::Sentence* s) {
        const SentenceRef ref{base + span.offset, span.line};
        // The line as far as its end, past a lead inside it.
        std::string_view line = span.text;
        const std::size_t after = span.offset + span.text.size();
        if (after < all.size() && (all[after] == '$' || all[after] == '!')) {
          const std::size_t end = all.find_first_of("\r\n", after);
          line = all.substr(span.offset,
                            (end == std::string_view::npos ? all.size() : end) - span.offset);
        }
        if (s == nullptr) return true;
        state_->Line(span, s, line, ref);
        if (s->checksum != ChecksumState::Bad && line.size() == span.text.size()) {
          state_->Content(*s, ref);
        }
        return true;
      });
  if (!final) {
    pending_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(stop.offset), bytes.end());
    pendingOffset_ = base + stop.offset;
    pendingLine_ = stop.line;
  }
  return stop;
}

std::vector<Finding> CheckCapture(std::span<const uint8_t> bytes) {
  std::vector<Finding> findings;
  SentenceChecker checker([&](const Finding& f) { findings.push_back(f); });
  checker.Add(bytes);
  checker.Finish();
  return findings;
}

}  // namespace gps::nmea
