// SPDX-License-Identifier: BSD-2-Clause
#include "core/sentence_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "core/checksum_explain.h"
#include "core/gnss_system.h"
#include "core/nmea_tables.h"
#include "core/nmea_values.h"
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
  return std::pow(10.0, -static_cast<double>(decimals)) / 60.0;
}

uint64_t Hash(std::string_view text) {
  uint64_t h = 1469598103934665603ull;
  for (const char c : text) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return h;
}

// Where the fields of a kind of sentence tell its time and position.
struct KindPlace {
  std::string_view type;
  std::size_t time;      // 0: none
  std::size_t latitude;  // 0: none; the longitude is two fields on
};
constexpr std::array<KindPlace, 5> kTimed = {{
    {"GGA", 1, 2},
    {"RMC", 1, 3},
    {"GNS", 1, 2},
    {"GLL", 5, 1},
    {"ZDA", 1, 0},
}};

// Kinds that carry the receiver's one solution: one talker for each in a second, or GN.
constexpr std::array<std::string_view, 6> kSolutionKinds = {"GGA", "RMC", "GNS",
                                                            "GLL", "VTG", "ZDA"};

enum class RangeKind { Latitude, Longitude, Dop, FixQuality, FixType, Status, Unit };
struct RangeCheck {
  std::string_view type;
  std::size_t field;
  RangeKind kind;
  char unit;  // Unit: the letter the standard gives
  std::string_view name;
};
constexpr std::array<RangeCheck, 23> kRanges = {{
    {"GGA", 2, RangeKind::Latitude, 0, "latitude"},
    {"GGA", 4, RangeKind::Longitude, 0, "longitude"},
    {"GGA", 6, RangeKind::FixQuality, 0, "fix quality"},
    {"GGA", 8, RangeKind::Dop, 0, "HDOP"},
    {"GGA", 10, RangeKind::Unit, 'M', "altitude unit"},
    {"GGA", 12, RangeKind::Unit, 'M', "geoid separation unit"},
    {"RMC", 2, RangeKind::Status, 0, "status"},
    {"RMC", 3, RangeKind::Latitude, 0, "latitude"},
    {"RMC", 5, RangeKind::Longitude, 0, "longitude"},
    {"GLL", 1, RangeKind::Latitude, 0, "latitude"},
    {"GLL", 3, RangeKind::Longitude, 0, "longitude"},
    {"GLL", 6, RangeKind::Status, 0, "status"},
    {"GNS", 2, RangeKind::Latitude, 0, "latitude"},
    {"GNS", 4, RangeKind::Longitude, 0, "longitude"},
    {"GNS", 8, RangeKind::Dop, 0, "HDOP"},
    {"GSA", 2, RangeKind::FixType, 0, "fix type"},
    {"GSA", 15, RangeKind::Dop, 0, "PDOP"},
    {"GSA", 16, RangeKind::Dop, 0, "HDOP"},
    {"GSA", 17, RangeKind::Dop, 0, "VDOP"},
    {"VTG", 2, RangeKind::Unit, 'T', "true course unit"},
    {"VTG", 4, RangeKind::Unit, 'M', "magnetic course unit"},
    {"VTG", 6, RangeKind::Unit, 'N', "speed unit"},
    {"VTG", 8, RangeKind::Unit, 'K', "speed unit"},
}};

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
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
         ", \"rule\": " + JsonString(RuleOf(f.rule).name) + ", \"message\": " +
         JsonString(f.message) + "}";
}

// Everything the checks remember between sentences.
struct SentenceChecker::State {
  struct Position {
    std::string address;
    std::optional<double> latitude, longitude;
    double resolution = 0;  // degrees, the coarser of latitude and longitude
    int fix = -1;           // 1 a fix, 0 none, -1 not told
    std::string fixText;
    SentenceRef ref;
  };
  struct Timed {
    std::string address;
    uint64_t content = 0;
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
    std::string key;  // talker, and "/" with the signal of NMEA 0183 4.10
    bool active = false;
    bool seen = false;  // a set began before
    int total = 0;
    int next = 0;  // the message number awaited
    int count = 0;
    int rows = 0;
    SentenceRef first, last;
    std::vector<std::pair<GnssSystem, int>> listing;  // being read
    std::vector<std::pair<GnssSystem, int>> listed;   // of the latest whole set
    bool whole = false;                               // a whole set has come
    SentenceRef listedAt;                             // its first message
    std::optional<GnssSystem> system;
  };
  struct DateSeen {
    int32_t day = 0;
    SentenceRef ref;
    std::string address;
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
  void Ranges(const nmea::Sentence& s, const SentenceRef& ref);
  void Gsv(const nmea::Sentence& s, const SentenceRef& ref);
  void Gsa(const nmea::Sentence& s, const SentenceRef& ref);
  void AddDate(int32_t day, const nmea::Sentence& s, const SentenceRef& ref);
  void EnterTime(int64_t timeUs, const nmea::Sentence& s, const SentenceRef& ref);
  void CloseEpoch();
  void Finish();

  // The last time of each timed kind, and the shortest step between two of its times.
  struct AddressTime {
    std::string address;
    int64_t timeUs = 0;
    int64_t interval = 0;
    uint64_t content = 0;
    SentenceRef ref;
  };

  Report report;
  Epoch epoch;
  std::vector<AddressTime> times;
  std::vector<GsvSet> gsv;
  std::vector<std::pair<GnssSystem, int>> reportedUnlisted;
  std::optional<DateSeen> lastDate;
};

void SentenceChecker::State::Line(const SentenceSpan& span, const nmea::Sentence* s,
                                  std::string_view line, const SentenceRef& ref) {
  const bool lengthOk = span.text.size() + 2 <= kMaxSentenceChars;
  const bool good = s != nullptr && s->checksum == ChecksumState::Good;
  bool lowerCase = false;
  if (good) {
    lowerCase = std::any_of(s->found.begin(), s->found.end(),
                            [](char c) { return c >= 'a' && c <= 'f'; });
  }
  bool charsOk = true;
  for (std::size_t i = 1; i < span.text.size() && charsOk; ++i) {
    const char c = span.text[i];
    charsOk = IsSentenceChar(c) || c == '*';
  }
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

void SentenceChecker::State::Ranges(const nmea::Sentence& s, const SentenceRef& ref) {
  for (const RangeCheck& r : kRanges) {
    if (r.type != s.type) continue;
    const std::string_view v = s.Field(r.field);
    if (v.empty()) continue;
    std::string problem;
    switch (r.kind) {
      case RangeKind::Latitude:
        if (!ParseLatitude(v, s.Field(r.field + 1))) {
          problem = Quoted(std::string(v) + "," + std::string(s.Field(r.field + 1))) +
                    " is no latitude (0 to 90 degrees, N or S)";
        }
        break;
      case RangeKind::Longitude:
        if (!ParseLongitude(v, s.Field(r.field + 1))) {
          problem = Quoted(std::string(v) + "," + std::string(s.Field(r.field + 1))) +
                    " is no longitude (0 to 180 degrees, E or W)";
        }
        break;
      case RangeKind::Dop: {
        const auto d = ParseNumber(v);
        if (!d || *d <= 0) problem = Quoted(v) + " is no dilution of precision (above 0)";
        break;
      }
      case RangeKind::FixQuality: {
        const auto q = ParseInt(v);
        if (!q || *q < 0 || *q > 8) problem = Quoted(v) + " is not 0 to 8";
        break;
      }
      case RangeKind::FixType: {
        const auto t = ParseInt(v);
        if (!t || *t < 1 || *t > 3) problem = Quoted(v) + " is not 1, 2 or 3";
        break;
      }
      case RangeKind::Status:
        if (v != "A" && v != "V") problem = Quoted(v) + " is not A or V";
        break;
      case RangeKind::Unit:
        if (v.size() != 1 || v[0] != r.unit) {
          problem = Quoted(v) + " where NMEA 0183 gives " + Quoted(std::string(1, r.unit));
        }
        break;
    }
    if (!problem.empty()) {
      Emit(RuleId::OutOfRange, ref,
           std::string(s.address) + " field " + std::to_string(r.field) + " (" +
               std::string(r.name) + "): " + problem);
    }
  }
}

void SentenceChecker::State::Gsv(const nmea::Sentence& s, const SentenceRef& ref) {
  const std::size_t dataFields = s.fields.empty() ? 0 : s.fields.size() - 1;
  const auto total = ParseInt(s.Field(1));
  const auto number = ParseInt(s.Field(2));
  const auto count = ParseInt(s.Field(3));
  if (!total || !number || dataFields < 3) return;
  std::string key(s.talker);
  std::size_t satelliteFields = dataFields - 3;
  if (satelliteFields % 4 == 1) {
    key += "/";
    key += s.Field(dataFields);
    --satelliteFields;
  }
  const std::string address(s.address);
  // Rows: the satellites of this message, with their ranges.
  int rows = 0;
  std::vector<std::pair<GnssSystem, int>> here;
  for (std::size_t first = 4; first + 3 <= 3 + satelliteFields; first += 4) {
    const auto prn = ParseInt(s.Field(first));
    if (!prn) continue;
    ++rows;
    here.push_back({SystemOfSatellite(s.talker, *prn), *prn});
    const auto elevation = ParseInt(s.Field(first + 1));
    const auto azimuth = ParseInt(s.Field(first + 2));
    const auto cnr = ParseInt(s.Field(first + 3));
    const std::string sat = "satellite " + std::to_string(*prn);
    if (elevation && (*elevation > 90 || *elevation < -90)) {
      Emit(RuleId::OutOfRange, ref,
           address + " " + sat + ": elevation " + std::to_string(*elevation) +
               " is over 90 degrees");
    }
    if (azimuth && (*azimuth < 0 || *azimuth > 359)) {
      Emit(RuleId::OutOfRange, ref,
           address + " " + sat + ": azimuth " + std::to_string(*azimuth) + " is not 0 to 359");
    }
    if (cnr && (*cnr < 0 || *cnr > 99)) {
      Emit(RuleId::OutOfRange, ref,
           address + " " + sat + ": C/N0 " + std::to_string(*cnr) + " is not 0 to 99 dB-Hz");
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
  const std::string of = " of " + std::to_string(*total);
  if (*number < 1 || *number > *total) {
    Emit(RuleId::GsvSequence, ref,
         address + " message " + std::to_string(*number) + of + " cannot be");
    g.active = false;
    return;
  }
  if (*number == 1) {
    if (g.active) {
      Emit(RuleId::GsvSequence, g.last,
           address + " set of " + std::to_string(g.total) + " messages ends after message " +
               std::to_string(g.next - 1),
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
           address + " message " + std::to_string(*number) + of + " without message 1");
    }
    g.next = *number + 1;
    return;
  } else if (*total != g.total) {
    Emit(RuleId::GsvSequence, ref,
         address + " message " + std::to_string(*number) + of + " inside a set of " +
             std::to_string(g.total),
         {g.first});
    g.active = false;
    return;
  } else if (*number == g.next - 1) {
    Emit(RuleId::GsvSequence, ref,
         address + " message " + std::to_string(*number) + of + " repeated", {g.last});
    return;
  } else if (*number != g.next) {
    const std::string what = *number > g.next ? "missing" : "out of order";
    Emit(RuleId::GsvSequence, ref,
         address + " message " + std::to_string(*number) + of + " follows message " +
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
           address + " set says " + std::to_string(g.count) + " satellites in view but lists " +
               std::to_string(g.rows),
           {g.first});
    }
    g.listed.swap(g.listing);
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
    if (const auto id = ParseInt(s.Field(18))) idSystem = SystemOfGsaId(*id);
  }
  const auto type = ParseInt(s.Field(2));
  if (type && *type < 2) return;
  for (std::size_t n = 3; n <= 14; ++n) {
    const auto prn = ParseInt(s.Field(n));
    if (!prn || *prn <= 0) continue;
    epoch.used.push_back({idSystem.value_or(SystemOfSatellite(s.talker, *prn)), *prn, ref});
  }
}

void SentenceChecker::State::AddDate(int32_t day, const nmea::Sentence& s,
                                     const SentenceRef& ref) {
  DateSeen seen{day, ref, std::string(s.address)};
  if (!lastDate) {
    lastDate = seen;
    return;
  }
  const int32_t diff = day - lastDate->day;
  const int32_t away = diff < 0 ? -diff : diff;
  if (away > 1) {
    const std::string text = seen.address + " date " + DayText(day);
    const std::string other = lastDate->address + " date " + DayText(lastDate->day) + " (" +
                              LineText(lastDate->ref) + ")";
    const std::string side = diff < 0 ? " before " : " after ";
    // A day either way: the two dates may stand on either side of a midnight.
    const int32_t rest = away % kRolloverDays;
    if (away >= kRolloverDays - 1 && (rest <= 1 || rest >= kRolloverDays - 1)) {
      const int32_t weeks = (away + 1) / kRolloverDays * 1024;
      Emit(RuleId::WeekRollover, ref,
           text + " is " + std::to_string(weeks) + " weeks" + side + other +
               ": a GPS week number rollover",
           {lastDate->ref});
    } else {
      Emit(RuleId::DateJump, ref, text + " is " + std::to_string(away) + " days" + side + other,
           {lastDate->ref});
    }
  }
  lastDate = seen;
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
  const std::string address(s.address);
  const uint64_t content = Hash(s.text);
  auto it = std::find_if(times.begin(), times.end(),
                         [&](const AddressTime& t) { return t.address == address; });
  if (it == times.end()) {
    times.push_back({address, timeUs, 0, content, ref});
    return;
  }
  AddressTime& last = *it;
  int64_t step = timeUs - last.timeUs;
  if (step <= -kHalfDayUs) step += kDayUs;  // past midnight
  if (step > kHalfDayUs) step -= kDayUs;
  const std::string from = "UTC " + TimeText(last.timeUs) + " of " + LineText(last.ref);
  if (step < 0) {
    Emit(RuleId::TimeBackwards, ref,
         address + " UTC " + TimeText(timeUs) + " comes after its " + from, {last.ref});
  } else if (step == 0) {
    if (content != last.content) {
      Emit(RuleId::TimeRepeat, ref,
           address + " repeats the " + from + " with other content", {last.ref});
    }
  } else {
    if (last.interval > 0 && step > 3 * last.interval && step > 2 * kSecondUs) {
      Emit(RuleId::TimeJump, ref,
           address + " UTC " + TimeText(timeUs) + " comes " +
               Num(static_cast<double>(step) / 1e6, 2) + " s after its " + from +
               "; it is sent every " + Num(static_cast<double>(last.interval) / 1e6, 2) + " s",
           {last.ref});
    }
    if (last.interval == 0 || step < last.interval) last.interval = step;
  }
  last.timeUs = timeUs;
  last.content = content;
  last.ref = ref;
}

void SentenceChecker::State::CloseEpoch() {
  // Positions and fix states: each against the first of its talker (GGA first when there).
  std::stable_sort(epoch.positions.begin(), epoch.positions.end(),
                   [](const Position& a, const Position& b) {
                     return (a.address.substr(2) == "GGA") > (b.address.substr(2) == "GGA");
                   });
  for (std::size_t i = 0; i < epoch.positions.size(); ++i) {
    const Position& b = epoch.positions[i];
    const Position* a = nullptr;
    for (std::size_t j = 0; j < i && a == nullptr; ++j) {
      if (epoch.positions[j].address.substr(0, 2) == b.address.substr(0, 2)) {
        a = &epoch.positions[j];
      }
    }
    if (a == nullptr || a->address == b.address) continue;
    const std::string pair =
        a->address + " and " + b.address + " of UTC " + TimeText(epoch.timeUs);
    if (a->fix >= 0 && b.fix >= 0 && a->fix != b.fix) {
      Emit(RuleId::GgaRmcDisagree, b.ref,
           pair + " disagree on the fix: " + a->fixText + ", " + b.fixText, {a->ref});
      continue;
    }
    if (a->fix == 0 || b.fix == 0 || !a->latitude || !b.latitude || !a->longitude ||
        !b.longitude) {
      continue;
    }
    // Two senders may round the last digit each their own way; a metre is below any fix's
    // own noise.
    const double tolerance = 2 * std::max(a->resolution, b.resolution) * 1.001;
    const double dLat = std::abs(*a->latitude - *b.latitude);
    const double dLon = std::abs(*a->longitude - *b.longitude);
    const double rad = std::numbers::pi / 180.0;
    const double metres =
        std::hypot(dLon * rad * std::cos(*a->latitude * rad), dLat * rad) * kEarthRadiusM;
    if ((dLat > tolerance || dLon > tolerance) && metres > 1.0) {
      Emit(RuleId::GgaRmcDisagree, b.ref,
           pair + " give positions " + Num(metres, 1) + " m apart", {a->ref});
    }
  }

  // One solution kind from two talkers, with no combined GN one.
  for (std::size_t i = 0; i < epoch.solutions.size(); ++i) {
    const Timed& b = epoch.solutions[i];
    const std::string_view type = std::string_view(b.address).substr(2);
    bool firstOfTalker = true, combined = false;
    const Timed* other = nullptr;
    for (std::size_t j = 0; j < epoch.solutions.size(); ++j) {
      const Timed& a = epoch.solutions[j];
      if (std::string_view(a.address).substr(2) != type) continue;
      if (a.address.starts_with("GN")) combined = true;
      if (j < i && a.address == b.address) firstOfTalker = false;
      if (j < i && a.address != b.address && other == nullptr) other = &a;
    }
    if (!combined && firstOfTalker && other != nullptr) {
      Emit(RuleId::TalkerMix, b.ref,
           b.address + " beside " + other->address + " (" + LineText(other->ref) +
               ") in one second, without a GN" + std::string(type),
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
          g.system == u.system ||
          std::any_of(g.listed.begin(), g.listed.end(),
                      [&](const auto& l) { return l.first == u.system; });
      if (!speaks) continue;
      covered = true;
      where = g.listedAt;
      if (std::find(g.listed.begin(), g.listed.end(), id) != g.listed.end()) listed = true;
    }
    if (!covered || listed) continue;
    if (std::find(reportedUnlisted.begin(), reportedUnlisted.end(), id) !=
        reportedUnlisted.end()) {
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
  if (s.Proprietary() || s.type.size() != 3) return;
  Ranges(s, ref);
  const std::string_view type = s.type;
  if (type == "GSV") {
    Gsv(s, ref);
    return;
  }
  for (const KindPlace& k : kTimed) {
    if (k.type != type) continue;
    // A sentence without its time belongs to no second for sure: it is compared with none.
    const auto t = TimeUs(s.Field(k.time));
    if (!t) break;
    EnterTime(*t, s, ref);
    if (k.latitude != 0) {
      Position p;
      p.address = s.address;
      p.ref = ref;
      const std::string_view lat = s.Field(k.latitude);
      const std::string_view lon = s.Field(k.latitude + 2);
      p.latitude = ParseLatitude(lat, s.Field(k.latitude + 1));
      p.longitude = ParseLongitude(lon, s.Field(k.latitude + 3));
      p.resolution = std::max(Resolution(lat), Resolution(lon));
      if (type == "GGA") {
        const auto q = ParseInt(s.Field(6));
        // 6 (dead reckoning), 7 (manual) and 8 (simulator) say nothing of a fix.
        if (q && *q <= 5) p.fix = *q == 0 ? 0 : 1;
        p.fixText = "fix quality " + std::string(s.Field(6));
      } else if (type == "RMC" || type == "GLL") {
        const std::string_view status = s.Field(type == "RMC" ? 2 : 6);
        if (status == "A") p.fix = 1;
        if (status == "V") p.fix = 0;
        p.fixText = "status " + std::string(status);
      } else if (type == "GNS") {
        const std::string_view mode = s.Field(6);
        if (!mode.empty()) {
          p.fix = mode.find_first_not_of('N') == std::string_view::npos ? 0 : 1;
        }
        p.fixText = "mode " + std::string(mode);
      }
      if (p.fix >= 0 || p.latitude) epoch.positions.push_back(std::move(p));
    }
    break;
  }
  if (std::find(kSolutionKinds.begin(), kSolutionKinds.end(), type) != kSolutionKinds.end()) {
    const std::string address(s.address);
    if (std::none_of(epoch.solutions.begin(), epoch.solutions.end(),
                     [&](const Timed& t) { return t.address == address; })) {
      epoch.solutions.push_back({address, 0, ref});
    }
  }
  if (type == "GSA") Gsa(s, ref);
  if (type == "RMC") {
    if (const auto d = ParseDate(s.Field(9))) {
      if (const auto day = DayNumber(d->year, d->month, d->day)) AddDate(*day, s, ref);
    }
  } else if (type == "ZDA") {
    const auto day = ParseInt(s.Field(2));
    const auto month = ParseInt(s.Field(3));
    const auto year = ParseInt(s.Field(4));
    if (day && month && year) {
      if (const auto n = DayNumber(*year, *month, *day)) AddDate(*n, s, ref);
    }
  }
}

void SentenceChecker::State::Finish() {
  CloseEpoch();
}

SentenceChecker::SentenceChecker(Report report)
    : state_(std::make_unique<State>(std::move(report))) {}

SentenceChecker::~SentenceChecker() = default;

void SentenceChecker::Add(std::span<const uint8_t> bytes) {
  if (pending_.empty()) {
    Walk(bytes, false);
  } else {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    std::vector<uint8_t> text;
    text.swap(pending_);
    Walk(text, false);
  }
}

void SentenceChecker::Finish() {
  std::vector<uint8_t> text;
  text.swap(pending_);
  Walk(text, true);
  state_->Finish();
}

void SentenceChecker::Walk(std::span<const uint8_t> bytes, bool final) {
  const std::size_t base = pendingOffset_;
  const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const WalkPoint stop = ForEachParsedSentenceFrom(
      bytes, {0, pendingLine_}, final, Split::Fields, scratch_,
      [&](const SentenceSpan& span, const nmea::Sentence* s) {
        const SentenceRef ref{base + span.offset, span.line};
        // The line as far as its end, past a lead inside it.
        std::string_view line = span.text;
        const std::size_t after = span.offset + span.text.size();
        if (after < all.size() && (all[after] == '$' || all[after] == '!')) {
          const std::size_t end = all.find_first_of("\r\n", after);
          line = all.substr(span.offset, (end == std::string_view::npos ? all.size() : end) -
                                             span.offset);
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
}

std::vector<Finding> CheckCapture(std::span<const uint8_t> bytes) {
  std::vector<Finding> findings;
  SentenceChecker checker([&](const Finding& f) { findings.push_back(f); });
  checker.Add(bytes);
  checker.Finish();
  return findings;
}

}  // namespace gps::nmea
