// SPDX-License-Identifier: BSD-2-Clause
#include "core/receiver_passport.h"

#include <algorithm>
#include <cstdio>

#include "core/nmea_values.h"

namespace gps {
namespace {

constexpr int64_t kDayMs = 86400000;
constexpr int64_t kLongestStepMs = 60000;  // longer steps are gaps, not the update rate

std::optional<int64_t> TimeOfDayMs(std::string_view field) {
  nmea::TimeOfDay t;
  if (!nmea::ParseTimeTo(field, t)) return std::nullopt;
  return ((int64_t{t.hour} * 60 + t.minute) * 60 + t.second) * 1000 + t.microsecond / 1000;
}

std::string Fixed(double v, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

// "4.10" as 410, "2.3" as 230, for comparing.
int VersionNumber(std::string_view v) {
  const std::size_t dot = v.find('.');
  if (dot == std::string_view::npos) return 0;
  const auto major = nmea::ParseInt(v.substr(0, dot)).value_or(0);
  std::string minor(v.substr(dot + 1));
  if (minor.size() == 1) minor += '0';
  return major * 100 + nmea::ParseInt(minor).value_or(0);
}

}  // namespace

std::optional<double> ReceiverPassport::BytesPerSecond() const {
  if (!seconds || *seconds <= 0) return std::nullopt;
  return static_cast<double>(bytes) / *seconds;
}

std::optional<double> ReceiverPassport::LineLoad(uint32_t baud) const {
  const auto rate = BytesPerSecond();
  if (!rate || baud == 0) return std::nullopt;
  return *rate * 10.0 / baud;
}

std::string ReceiverPassport::VersionAtLeast() const {
  std::string best;
  for (const VersionSign& s : versionSigns) {
    if (VersionNumber(s.since) > VersionNumber(best)) best = s.since;
  }
  return best;
}

std::string ReceiverPassport::Text(uint32_t baud) const {
  std::string out;
  out += "bytes " + std::to_string(bytes) + "\n";
  out += "sentences " + std::to_string(sentences) + "\n";
  out += "seconds " + (seconds ? Fixed(*seconds, 1) : std::string("unknown")) + "\n";
  for (const auto& [talker, count] : talkers) {
    out += "talker " + talker + " sentences " + std::to_string(count) + "\n";
  }
  for (const GnssSystem system : systems) {
    out += "system ";
    out += SystemLetter(system);
    out += "\n";
  }
  for (const KindRate& k : kinds) {
    out += "kind " + k.address + " count " + std::to_string(k.count) + " hz " +
           (seconds ? Fixed(k.hz, 2) : std::string("unknown")) + "\n";
  }
  out += "update_hz " + (updateHz ? Fixed(*updateHz, 2) : std::string("unknown")) + "\n";
  for (const VersionSign& s : versionSigns) {
    out += "version_sign " + s.address + " " + s.what + " since " + s.since + "\n";
  }
  for (const auto& [talker, signal] : signalIds) {
    out += "signal " + talker + " " + signal + "\n";
  }
  const std::string version = VersionAtLeast();
  out += "nmea_version_at_least " + (version.empty() ? std::string("unknown") : version) + "\n";
  const auto rate = BytesPerSecond();
  out += "bytes_per_second " + (rate ? Fixed(*rate, 1) : std::string("unknown")) + "\n";
  const auto load = LineLoad(baud);
  out += "line_load_percent " + (load ? Fixed(*load * 100, 1) : std::string("unknown")) + " at " +
         std::to_string(baud) + " baud\n";
  return out;
}

void ReceiverPassportBuilder::AddBytes(std::span<const uint8_t> bytes) {
  bytes_ += bytes.size();
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  const nmea::WalkPoint stop =
      nmea::ForEachParsedSentenceFrom(pending_, {}, false, nmea::Split::Fields, scratch_,
                                      [this](const nmea::SentenceSpan&, const nmea::Sentence* s) {
                                        if (s != nullptr) Add(*s);
                                        return true;
                                      });
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(stop.offset));
}

void ReceiverPassportBuilder::Finish() {
  nmea::ForEachParsedSentenceFrom(pending_, {}, true, nmea::Split::Fields, scratch_,
                                  [this](const nmea::SentenceSpan&, const nmea::Sentence* s) {
                                    if (s != nullptr) Add(*s);
                                    return true;
                                  });
  pending_.clear();
}

void ReceiverPassportBuilder::Sign(std::string_view address, std::string what, std::string since) {
  VersionSign sign{std::string(address), std::move(what), std::move(since)};
  if (std::find(signs_.begin(), signs_.end(), sign) == signs_.end()) signs_.push_back(sign);
}

void ReceiverPassportBuilder::Add(const nmea::Sentence& s) {
  // A sentence with a wrong checksum is still what the receiver sends; what it says is not
  // trusted.
  ++sentences_;
  ++talkers_[std::string(s.talker)];
  ++kinds_[std::string(s.address)];
  if (s.checksum == nmea::ChecksumState::Bad || s.Proprietary()) return;
  if (const auto system = SystemOfTalker(s.talker)) systems_.insert(*system);
  const std::string_view type = s.type;
  const std::size_t data = s.fields.empty() ? 0 : s.fields.size() - 1;

  std::size_t timeField = 0;
  if (type == "GGA" || type == "RMC" || type == "GNS" || type == "ZDA") timeField = 1;
  if (type == "GLL") timeField = 5;
  if (timeField != 0) {
    if (const auto t = TimeOfDayMs(s.Field(timeField))) {
      if (!firstMs_) firstMs_ = *t;
      if (lastMs_ && *t != *lastMs_) {
        int64_t step = *t - *lastMs_;
        if (step <= -kDayMs / 2) step += kDayMs;  // past midnight
        if (step > 0 && step <= kLongestStepMs) {
          elapsedMs_ += step;
          ++steps_[(step + 5) / 10 * 10];
        }
      }
      lastMs_ = *t;
    }
  }

  if (type == "RMC") {
    if (data >= 12) Sign(s.address, "mode indicator (field 12)", "2.3");
    if (data >= 13) Sign(s.address, "navigational status (field 13)", "4.10");
  } else if (type == "GLL" && data >= 7) {
    Sign(s.address, "mode indicator (field 7)", "2.3");
  } else if (type == "VTG" && data >= 9) {
    Sign(s.address, "mode indicator (field 9)", "2.3");
  } else if (type == "GNS" && data >= 13) {
    Sign(s.address, "navigational status (field 13)", "4.10");
  } else if (type == "GSA" && data >= 18) {
    Sign(s.address, "system ID (field 18)", "4.10");
  } else if (type == "GSV" && data >= 3) {
    std::size_t satelliteFields = data - 3;
    if (satelliteFields % 4 == 1) {
      Sign(s.address, "signal ID (last field)", "4.10");
      signals_.insert({std::string(s.talker), std::string(s.Field(data))});
      --satelliteFields;
    }
    for (std::size_t first = 4; first + 3 <= 3 + satelliteFields; first += 4) {
      const auto prn = nmea::ParseInt(s.Field(first));
      if (prn && *prn > 0) systems_.insert(SystemOfSatellite(s.talker, *prn));
    }
  }
}

ReceiverPassport ReceiverPassportBuilder::Passport() const {
  ReceiverPassport p;
  p.bytes = bytes_;
  p.sentences = sentences_;
  p.talkers.assign(talkers_.begin(), talkers_.end());
  p.systems.assign(systems_.begin(), systems_.end());
  std::erase(p.systems, GnssSystem::Unknown);
  p.versionSigns = signs_;
  p.signalIds.assign(signals_.begin(), signals_.end());
  // The most frequent step is the update interval; the shorter one wins a tie.
  int64_t step = 0;
  uint64_t most = 0;
  for (const auto& [ms, count] : steps_) {
    if (count > most) {
      most = count;
      step = ms;
    }
  }
  if (step > 0) {
    p.updateHz = 1000.0 / static_cast<double>(step);
    p.seconds = static_cast<double>(elapsedMs_ + step) / 1000.0;
  } else if (firstMs_) {
    p.seconds = 1.0;  // one second of UTC seen
  }
  for (const auto& [address, count] : kinds_) {
    KindRate k{address, count, 0};
    if (p.seconds) k.hz = static_cast<double>(count) / *p.seconds;
    p.kinds.push_back(k);
  }
  return p;
}

ReceiverPassport PassportOf(std::span<const uint8_t> capture) {
  ReceiverPassportBuilder builder;
  builder.AddBytes(capture);
  builder.Finish();
  return builder.Passport();
}

}  // namespace gps
