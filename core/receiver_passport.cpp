// SPDX-License-Identifier: BSD-2-Clause
#include "core/receiver_passport.h"

#include <algorithm>
#include <cstdio>

#include "core/nmea_values.h"
#include "core/sentence_kind.h"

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
  feed_.Add(bytes, [this](const nmea::Sentence& s) { Add(s); });
}

void ReceiverPassportBuilder::Finish() {
  feed_.Finish([this](const nmea::Sentence& s) { Add(s); });
}

ReceiverPassportBuilder::Counted& ReceiverPassportBuilder::Tally::Add(std::string_view name) {
  // Addresses have at most 12 characters. The key is made in registers: bytes written to
  // memory and read back as words stall the processor.
  const std::size_t size = std::min<std::size_t>(name.size(), 12);
  uint64_t key[2] = {0, size};
  for (std::size_t i = 0; i < size; ++i) {
    const uint64_t c = static_cast<uint8_t>(name[i]);
    if (i < 8) {
      key[0] |= c << (8 * i);
    } else {
      key[1] |= c << (8 * (i - 7));
    }
  }
  const auto is = [&key](const Counted& c) { return c.key[0] == key[0] && c.key[1] == key[1]; };
  const std::size_t slot = ((key[0] ^ key[1]) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits);
  uint32_t found = bySlot[slot];
  if (found == 0 || !is(entries[found - 1])) {
    found = 0;
    for (uint32_t i = 0; i < entries.size() && found == 0; ++i) {
      if (is(entries[i])) found = i + 1;
    }
    if (found == 0) {
      Counted& fresh = entries.emplace_back();
      fresh.key = {key[0], key[1]};
      fresh.size = static_cast<uint8_t>(size);
      std::copy_n(name.data(), size, fresh.name.data());
      found = static_cast<uint32_t>(entries.size());
    }
    bySlot[slot] = found;
  }
  Counted& entry = entries[found - 1];
  ++entry.count;
  return entry;
}

std::vector<std::pair<std::string, uint64_t>> ReceiverPassportBuilder::Tally::Sorted() const {
  std::vector<std::pair<std::string, uint64_t>> sorted;
  sorted.reserve(entries.size());
  for (const Counted& c : entries) sorted.emplace_back(std::string(c.View()), c.count);
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

void ReceiverPassportBuilder::Sign(Counted& kind, uint8_t bit, std::string_view what,
                                   std::string_view since) {
  // Shown again by nearly every sentence of its kind: a bit of the kind's tells.
  if ((kind.signs & bit) != 0) return;
  kind.signs = static_cast<uint8_t>(kind.signs | bit);
  signs_.push_back({std::string(kind.View()), std::string(what), std::string(since)});
}

void ReceiverPassportBuilder::Add(const nmea::Sentence& s) {
  // A sentence with a wrong checksum is still what the receiver sends; what it says is not
  // trusted.
  ++sentences_;
  talkers_.Add(s.talker);
  Counted& kind = kinds_.Add(s.address);
  if (s.checksum == nmea::ChecksumState::Bad || s.Proprietary()) return;
  const auto system = [this](GnssSystem g) { systems_ |= 1u << static_cast<unsigned>(g); };
  if (const auto own = SystemOfTalker(s.talker)) system(*own);
  using nmea::SentenceKind;
  const SentenceKind type = nmea::KindOfType(s.type);
  const std::size_t data = s.fields.empty() ? 0 : s.fields.size() - 1;

  std::size_t timeField = 0;
  if (type == SentenceKind::Gga || type == SentenceKind::Rmc || type == SentenceKind::Gns ||
      type == SentenceKind::Zda) {
    timeField = 1;
  }
  if (type == SentenceKind::Gll) timeField = 5;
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

  if (type == SentenceKind::Rmc) {
    if (data >= 12) Sign(kind, 1, "mode indicator (field 12)", "2.3");
    if (data >= 13) Sign(kind, 2, "navigational status (field 13)", "4.10");
  } else if (type == SentenceKind::Gll && data >= 7) {
    Sign(kind, 1, "mode indicator (field 7)", "2.3");
  } else if (type == SentenceKind::Vtg && data >= 9) {
    Sign(kind, 1, "mode indicator (field 9)", "2.3");
  } else if (type == SentenceKind::Gns && data >= 13) {
    Sign(kind, 2, "navigational status (field 13)", "4.10");
  } else if (type == SentenceKind::Gsa && data >= 18) {
    Sign(kind, 1, "system ID (field 18)", "4.10");
  } else if (type == SentenceKind::Gsv && data >= 3) {
    std::size_t satelliteFields = data - 3;
    if (satelliteFields % 4 == 1) {
      Sign(kind, 1, "signal ID (last field)", "4.10");
      const std::string_view signal = s.Field(data);
      if (std::none_of(signals_.begin(), signals_.end(), [&](const auto& known) {
            return known.first == s.talker && known.second == signal;
          })) {
        signals_.emplace_back(std::string(s.talker), std::string(signal));
      }
      --satelliteFields;
    }
    for (std::size_t first = 4; first + 3 <= 3 + satelliteFields; first += 4) {
      const auto prn = nmea::ParseInt(s.Field(first));
      if (prn && *prn > 0) system(SystemOfSatellite(s.talker, *prn));
    }
  }
}

ReceiverPassport ReceiverPassportBuilder::Passport() const {
  ReceiverPassport p;
  p.bytes = bytes_;
  p.sentences = sentences_;
  p.talkers = talkers_.Sorted();
  for (int g = 0; g < kGnssSystemCount; ++g) {
    if (g != static_cast<int>(GnssSystem::Unknown) && (systems_ >> g & 1u) != 0) {
      p.systems.push_back(static_cast<GnssSystem>(g));
    }
  }
  p.versionSigns = signs_;
  p.signalIds = signals_;
  std::sort(p.signalIds.begin(), p.signalIds.end());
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
  for (const auto& [address, count] : kinds_.Sorted()) {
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
