// SPDX-License-Identifier: BSD-2-Clause
#include "core/session_report.h"

#include <cstdio>

#include "core/number_text.h"
#include "core/utc_text.h"

namespace gps {

namespace {

constexpr int64_t kDayMs = int64_t{24} * 60 * 60 * 1000;

// The length of the UTF-8 sequence that starts text at i, or 0 when it is not one.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  std::size_t n = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  const auto second = static_cast<unsigned char>(text[i + 1]);
  if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F) ||
      (b == 0xF0 && second < 0x90) || (b == 0xF4 && second > 0x8F)) {
    return 0;  // overlong, a surrogate, or past U+10FFFF
  }
  return n;
}

std::string UtcText(const SessionUtc& utc) {
  if (utc.day) return IsoUtcText(int64_t{*utc.day} * kDayMs + utc.timeOfDayMs);
  const int64_t ms = utc.timeOfDayMs;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(ms / 3600000),
                static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60));
  std::string out = text;
  if (ms % 1000 != 0) {
    std::snprintf(text, sizeof text, ".%03d", static_cast<int>(ms % 1000));
    out += text;
  }
  return out + "Z";
}

std::string Number(double value, int decimals) {
  return DecimalText(value, decimals);
}

std::string Optional(const std::optional<double>& value, int decimals, std::string_view none) {
  return value ? Number(*value, decimals) : std::string(none);
}

std::string Count(uint64_t n) {
  return std::to_string(n);
}

// " 250.0 m", or nothing without a height. Built by appending: GCC 12 warns of overlapping
// copies, wrongly, where a literal is added in front of a temporary string.
std::string SpacedMetres(const std::optional<double>& height) {
  std::string out;
  if (!height) return out;
  out += ' ';
  out += Number(*height, 1);
  out += " m";
  return out;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (const std::size_t n = Utf8Length(text, i); n != 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out += "\\ufffd";
      ++i;
    }
  }
  return out + "\"";
}

std::string SessionReportText(std::string_view fileName, const SessionStats& s) {
  std::string out;
  const auto line = [&out](std::string_view key, const std::string& value) {
    out.append(key);
    out += ' ';
    out += value;
    out += '\n';
  };
  line("file", std::string(fileName));
  line("sentences", Count(s.sentences));
  line("bad_checksums", Count(s.badChecksums));
  line("epochs", Count(s.epochs));
  line("duration_s", Number(s.durationS, 1));
  line("time_breaks", Count(s.timeBreaks));
  line("ttff_s", Optional(s.ttffS, 1, "never"));
  line("ttff_3d_s", Optional(s.ttff3dS, 1, "never"));
  line("availability_percent", Number(s.AvailabilityPercent(), 1));
  line("outages", Count(s.outageCount));
  for (const Outage& o : s.outages) {
    line("outage", UtcText(o.start) + " " + (o.end ? UtcText(*o.end) : "open") + " " +
                       (o.endS ? Number(*o.endS - o.startS, 1) + " s" : "to the end"));
  }
  if (s.mean) {
    line("mean", Number(s.mean->latitude, 7) + " " + Number(s.mean->longitude, 7) +
                     SpacedMetres(s.meanAltitude));
    line("cep50_m", Number(s.cep50M, 2));
    line("cep95_m", Number(s.cep95M, 2));
    line("drms2_m", Number(s.drms2M, 2));
  } else {
    line("mean", "none");
  }
  if (s.reference) {
    const ReferenceStats& r = *s.reference;
    line("reference", Number(r.point.latitude, 7) + " " + Number(r.point.longitude, 7) +
                          SpacedMetres(r.point.altitude));
    line("reference_bias_m", "east " + Number(r.eastM, 2) + " north " + Number(r.northM, 2) +
                                 " up " + Optional(r.upM, 2, "unknown"));
    line("reference_cep50_m", Number(r.cep50M, 2));
    line("reference_cep95_m", Number(r.cep95M, 2));
  }
  line("strongest_four_mean_dbhz", Optional(s.MeanStrongestFour(), 1, "none"));
  line("satellites", Count(s.satellites.size()));
  for (const SatelliteStats& sat : s.satellites) {
    std::string value =
        sat.Id() + " in_view " + Count(sat.epochsInView) + " used " + Count(sat.epochsUsed);
    if (sat.epochsWithCnr > 0) {
      value += " cnr_dbhz " + Number(sat.cnrMin, 0) + " " + Number(sat.MeanCnr(), 1) + " " +
               Number(sat.cnrMax, 0);
    }
    line("satellite", value);
  }
  line("verdict", s.verdict.text);
  return out;
}

namespace {

const char* GradeName(VerdictGrade grade) {
  switch (grade) {
    case VerdictGrade::TooShort:
      return "too-short";
    case VerdictGrade::NoSignals:
      return "no-signals";
    case VerdictGrade::Good:
      return "good";
    case VerdictGrade::Fair:
      return "fair";
    case VerdictGrade::Poor:
      return "poor";
  }
  return "too-short";
}

std::string JsonOptional(const std::optional<double>& value, int decimals) {
  return value ? Number(*value, decimals) : "null";
}

}  // namespace

std::string PassportReportText(const ReceiverPassport& passport, uint32_t baud) {
  std::string out;
  const std::string text = passport.Text(baud);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    out += "passport ";
    out.append(text, at, end == std::string::npos ? std::string::npos : end + 1 - at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

namespace {

std::string PassportJson(const ReceiverPassport& p, uint32_t baud) {
  std::string talkers = "[";
  for (const auto& [talker, count] : p.talkers) {
    if (talkers.size() > 1) talkers += ", ";
    talkers += "{\"talker\": " + JsonString(talker) + ", \"sentences\": " + Count(count) + "}";
  }
  std::string systems = "[";
  for (const GnssSystem system : p.systems) {
    if (systems.size() > 1) systems += ", ";
    systems += JsonString(std::string(1, SystemLetter(system)));
  }
  std::string kinds = "[";
  for (const KindRate& k : p.kinds) {
    if (kinds.size() > 1) kinds += ", ";
    kinds += "{\"address\": " + JsonString(k.address) + ", \"count\": " + Count(k.count) +
             ", \"hz\": " + (p.seconds ? Number(k.hz, 2) : std::string("null")) + "}";
  }
  std::string signs = "[";
  for (const VersionSign& v : p.versionSigns) {
    if (signs.size() > 1) signs += ", ";
    signs += "{\"address\": " + JsonString(v.address) + ", \"what\": " + JsonString(v.what) +
             ", \"since\": " + JsonString(v.since) + "}";
  }
  const std::string version = p.VersionAtLeast();
  const auto load = p.LineLoad(baud);
  return "{\"talkers\": " + talkers + "], \"systems\": " + systems + "], \"kinds\": " + kinds +
         "], \"update_hz\": " + JsonOptional(p.updateHz, 2) + ", \"version_signs\": " + signs +
         "], \"nmea_version_at_least\": " + (version.empty() ? "null" : JsonString(version)) +
         ", \"bytes_per_second\": " + JsonOptional(p.BytesPerSecond(), 1) +
         ", \"line_load_percent\": " + (load ? Number(*load * 100, 1) : std::string("null")) +
         ", \"baud\": " + Count(baud) + "}";
}

}  // namespace

std::string SessionReportJson(std::string_view fileName, const SessionStats& s,
                              const ReceiverPassport* passport, uint32_t baud) {
  std::string o = "{";
  const auto key = [&o](std::string_view name, const std::string& value) {
    if (o.size() > 1) o += ", ";
    o += '"';
    o.append(name);
    o += "\": ";
    o += value;
  };
  key("file", JsonString(fileName));
  key("sentences", Count(s.sentences));
  key("bad_checksums", Count(s.badChecksums));
  key("epochs", Count(s.epochs));
  key("duration_s", Number(s.durationS, 1));
  key("time_breaks", Count(s.timeBreaks));
  key("ttff_s", JsonOptional(s.ttffS, 1));
  key("ttff_3d_s", JsonOptional(s.ttff3dS, 1));
  key("availability_percent", Number(s.AvailabilityPercent(), 1));
  std::string outages = "[";
  for (const Outage& out : s.outages) {
    if (outages.size() > 1) outages += ", ";
    outages += "{\"start\": " + JsonString(UtcText(out.start)) +
               ", \"end\": " + (out.end ? JsonString(UtcText(*out.end)) : "null") +
               ", \"duration_s\": " +
               (out.endS ? Number(*out.endS - out.startS, 1) : std::string("null")) + "}";
  }
  key("outages", outages + "]");
  key("outage_count", Count(s.outageCount));
  if (s.mean) {
    key("mean", "{\"lat\": " + Number(s.mean->latitude, 7) +
                    ", \"lon\": " + Number(s.mean->longitude, 7) +
                    ", \"alt\": " + JsonOptional(s.meanAltitude, 1) + "}");
    key("cep50_m", Number(s.cep50M, 2));
    key("cep95_m", Number(s.cep95M, 2));
    key("drms2_m", Number(s.drms2M, 2));
  } else {
    key("mean", "null");
    key("cep50_m", "null");
    key("cep95_m", "null");
    key("drms2_m", "null");
  }
  if (s.reference) {
    const ReferenceStats& r = *s.reference;
    key("reference",
        "{\"lat\": " + Number(r.point.latitude, 7) + ", \"lon\": " + Number(r.point.longitude, 7) +
            ", \"alt\": " + JsonOptional(r.point.altitude, 1) +
            ", \"east_m\": " + Number(r.eastM, 2) + ", \"north_m\": " + Number(r.northM, 2) +
            ", \"up_m\": " + JsonOptional(r.upM, 2) + ", \"cep50_m\": " + Number(r.cep50M, 2) +
            ", \"cep95_m\": " + Number(r.cep95M, 2) + "}");
  } else {
    key("reference", "null");
  }
  key("strongest_four_mean_dbhz", JsonOptional(s.MeanStrongestFour(), 1));
  std::string satellites = "[";
  for (const SatelliteStats& sat : s.satellites) {
    if (satellites.size() > 1) satellites += ", ";
    satellites +=
        "{\"id\": " + JsonString(sat.Id()) + ", \"epochs_in_view\": " + Count(sat.epochsInView) +
        ", \"epochs_used\": " + Count(sat.epochsUsed) +
        ", \"mean_cnr_dbhz\": " + (sat.epochsWithCnr > 0 ? Number(sat.MeanCnr(), 1) : "null") + "}";
  }
  key("satellites", satellites + "]");
  key("verdict", JsonString(s.verdict.text));
  key("verdict_grade", JsonString(GradeName(s.verdict.grade)));
  if (passport != nullptr) key("passport", PassportJson(*passport, baud));
  return o + "}";
}

}  // namespace gps
