// SPDX-License-Identifier: BSD-2-Clause
#include "core/session_stats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <span>

#include "core/nmea_values.h"
#include "core/number_text.h"
#include "core/sentence_kind.h"
#include "core/sky_view.h"
#include "core/utc_text.h"

namespace gps {

namespace {

constexpr int64_t kDayMs = int64_t{24} * 60 * 60 * 1000;
constexpr int64_t kHalfDayMs = kDayMs / 2;
constexpr double kLongestStepS = 6 * 60 * 60;
// How long a GSV group or GSA set counts for the epochs after it, in session seconds.
constexpr double kReportLifeS = 5;

std::optional<int64_t> TimeMs(std::string_view field) {
  const auto time = nmea::ParseTime(field);
  if (!time) return std::nullopt;
  return ((int64_t{time->hour} * 60 + time->minute) * 60 + time->second) * 1000 +
         time->microsecond / 1000;
}

std::optional<int> IntField(const nmea::Sentence& s, std::size_t n) {
  return nmea::ParseInt(s.Field(n));
}

std::optional<double> Metres(std::string_view value, std::string_view unit) {
  if (unit != "M" && !(unit.empty() && !value.empty())) return std::nullopt;
  return nmea::ParseNumber(value);
}

}  // namespace

std::string SatelliteStats::Id() const {
  return std::string(1, SystemLetter(system)) + (prn < 10 ? "0" : "") + std::to_string(prn);
}

void SkyCnrMap::Add(int elevation, int azimuth, double cnr) {
  const int row = std::clamp(elevation / 10, 0, kElevationCells - 1);
  const int column = std::clamp((azimuth % 360) / 10, 0, kAzimuthCells - 1);
  Cell& cell = cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  cell.sum += cnr;
  ++cell.count;
}

std::optional<double> SessionStats::MeanStrongestFour() const {
  double sum = 0;
  uint64_t count = 0;
  for (const SeriesBucket& b : strongestFour.Buckets()) {
    sum += b.sum;
    count += b.count;
  }
  if (count == 0) return std::nullopt;
  return sum / static_cast<double>(count);
}

SessionStatsBuilder::SessionStatsBuilder(std::optional<ReferencePoint> reference)
    : referencePoint_(reference) {}

void SessionStatsBuilder::AddBytes(std::string_view bytes) {
  feed_.Add({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()},
            [this](const nmea::Sentence& s) { Add(s); });
}

void SessionStatsBuilder::Add(const nmea::Sentence& s) {
  ++stats_.sentences;
  if (s.checksum == nmea::ChecksumState::Bad) {
    ++stats_.badChecksums;
    return;
  }
  if (s.Proprietary()) return;
  using nmea::SentenceKind;
  const SentenceKind type = nmea::KindOfType(s.type);
  if (type != SentenceKind::Gsa) inCombinedGsaRun_ = false;
  if (type == SentenceKind::Gga) {
    EnterTime(TimeMs(s.Field(1)), type);
    const auto quality = IntField(s, 6);
    const auto lat = nmea::ParseLatitude(s.Field(2), s.Field(3));
    const auto lon = nmea::ParseLongitude(s.Field(4), s.Field(5));
    const bool fix = quality && *quality >= 1 && *quality <= 8 && lat && lon;
    epoch_.ggaFix = fix;
    if (fix) {
      epoch_.position = GeoPoint{*lat, *lon};
      epoch_.altitude = Metres(s.Field(9), s.Field(10));
      epoch_.ggaSatellites = IntField(s, 7);
      if (const auto hdop = nmea::ParseNumber(s.Field(8))) epoch_.hdop = hdop;
    }
  } else if (type == SentenceKind::Rmc) {
    EnterTime(TimeMs(s.Field(1)), type);
    if (s.Field(2) == "A") {
      AddPosition(nmea::ParseLatitude(s.Field(3), s.Field(4)),
                  nmea::ParseLongitude(s.Field(5), s.Field(6)), true);
      if (const auto date = nmea::ParseDate(s.Field(9))) {
        if (const auto day = DayNumber(date->year, date->month, date->day)) NoteDate(*day);
      }
    }
  } else if (type == SentenceKind::Gns) {
    EnterTime(TimeMs(s.Field(1)), type);
    const std::string_view mode = s.Field(6);
    const bool fix = !mode.empty() && mode.find_first_not_of('N') != std::string_view::npos;
    AddPosition(nmea::ParseLatitude(s.Field(2), s.Field(3)),
                nmea::ParseLongitude(s.Field(4), s.Field(5)), fix);
    if (fix && !epoch_.altitude) epoch_.altitude = nmea::ParseNumber(s.Field(9));
  } else if (type == SentenceKind::Gll) {
    EnterTime(TimeMs(s.Field(5)), type);
    AddPosition(nmea::ParseLatitude(s.Field(1), s.Field(2)),
                nmea::ParseLongitude(s.Field(3), s.Field(4)), s.Field(6) == "A");
  } else if (type == SentenceKind::Zda) {
    EnterTime(TimeMs(s.Field(1)), type);
    const auto day = IntField(s, 2), month = IntField(s, 3), year = IntField(s, 4);
    if (day && month && year && *year >= 1980 && *year <= 2200) {
      if (const auto n = DayNumber(*year, *month, *day)) NoteDate(*n);
    }
  } else if (type == SentenceKind::Gsv) {
    epoch_.any = true;
    AddGsv(s);
  } else if (type == SentenceKind::Gsa) {
    epoch_.any = true;
    AddGsa(s);
  } else {
    epoch_.any = true;
  }
}

void SessionStatsBuilder::AddPosition(std::optional<double> lat, std::optional<double> lon,
                                      bool fix) {
  if (!fix || !lat || !lon) return;
  epoch_.otherFix = true;
  if (!epoch_.position) epoch_.position = GeoPoint{*lat, *lon};
}

void SessionStatsBuilder::NoteDate(int32_t day) {
  day_ = day;
}

void SessionStatsBuilder::EnterTime(std::optional<int64_t> timeMs, nmea::SentenceKind type) {
  bool* seen = type == nmea::SentenceKind::Gga   ? &epoch_.gga
               : type == nmea::SentenceKind::Rmc ? &epoch_.rmc
               : type == nmea::SentenceKind::Gns ? &epoch_.gns
                                                 : nullptr;
  if (timeMs) {
    // A new time, or a second GGA (RMC, GNS) after an epoch of sentences without one.
    const bool later = epoch_.timeMs ? *epoch_.timeMs != *timeMs : seen != nullptr && *seen;
    if (epoch_.any && later) CloseEpoch();
    if (!epoch_.timeMs) {
      // The date follows the time of day across midnight.
      if (lastTimeMs_ && day_ && *timeMs < *lastTimeMs_ - kHalfDayMs) ++*day_;
      epoch_.timeMs = timeMs;
    }
  } else if (epoch_.any && seen != nullptr && *seen) {
    CloseEpoch();
  }
  epoch_.any = true;
  if (seen != nullptr) *seen = true;
}

SessionUtc SessionStatsBuilder::UtcNow() const {
  return {epoch_.timeMs.value_or(lastTimeMs_.value_or(0)), day_};
}

void SessionStatsBuilder::AddGsv(const nmea::Sentence& s) {
  const std::optional<GsvMessage> message = GsvMessageOf(s);
  if (!message) return;
  SkyReport& report = sky_[message->key];
  if (message->number == 1 || clockS_ - report.atS > kReportLifeS) report.satellites.clear();
  report.atS = clockS_;
  report.signal.assign(message->signal);
  for (std::size_t slot = 0; slot < message->satellites; ++slot) {
    const std::optional<SkySatellite> sat = GsvSatelliteOf(s, slot);
    if (!sat) continue;
    HeardSignal heard{sat->elevation, sat->azimuth, sat->snr};
    const SatelliteKey id{sat->system, sat->prn};
    const auto known = std::find_if(report.satellites.begin(), report.satellites.end(),
                                    [&id](const auto& entry) { return entry.first == id; });
    if (known != report.satellites.end()) {
      known->second = heard;
    } else {
      report.satellites.emplace_back(id, heard);
    }
  }
}

void SessionStatsBuilder::AddGsa(const nmea::Sentence& s) {
  // Data fields: 1 selection mode, 2 fix type (1 none, 2 2D, 3 3D), 3 to 14 satellite
  // numbers, 15 to 17 PDOP, HDOP, VDOP, and in NMEA 0183 4.10 field 18 the system.
  const GsaSet set = GsaSetOf(s);
  const bool combined = set.combined;
  UsedReport& report = usedBy_[set.key];
  if (!combined || !inCombinedGsaRun_) report.satellites.clear();
  inCombinedGsaRun_ = combined;
  report.atS = clockS_;

  const auto mode = IntField(s, 2);
  if (mode && *mode >= 1 && *mode <= 3) {
    // Several GSA sentences of one epoch (one per system) share one fix: the best mode counts.
    if (!epoch_.gsaMode || *mode > *epoch_.gsaMode) epoch_.gsaMode = mode;
    lastGsaMode_ = epoch_.gsaMode;
    lastGsaModeAtS_ = clockS_;
  }
  if (const auto pdop = nmea::ParseNumber(s.Field(15)); pdop && !epoch_.pdop) epoch_.pdop = pdop;
  if (const auto hdop = nmea::ParseNumber(s.Field(16)); hdop && !epoch_.hdop) epoch_.hdop = hdop;
  if (mode.value_or(1) < 2) return;
  for (std::size_t n = 3; n <= 14; ++n) {
    const auto prn = IntField(s, n);
    if (!prn || *prn <= 0) continue;
    report.satellites.push_back(
        {set.system != GnssSystem::Unknown ? set.system : SystemOfSatellite(s.talker, *prn), *prn});
  }
}

SessionStatsBuilder::Heard& SessionStatsBuilder::HeardOf(SatelliteKey id) {
  // Asked for every satellite of every report of the epoch: found by its number where the
  // number is an ordinary one, else by a look along the few of the epoch.
  const auto system = static_cast<std::size_t>(id.system);
  HeardSlot* slot = nullptr;
  if (id.prn > 0 && id.prn < kIndexedPrns) {
    if (heardIndex_.empty()) heardIndex_.resize(kGnssSystemCount * kIndexedPrns);
    slot = &heardIndex_[system * kIndexedPrns + static_cast<std::size_t>(id.prn)];
    if (slot->epoch == heardEpoch_) return heard_[slot->at];
  } else {
    for (Heard& h : heard_) {
      if (h.id == id) return h;
    }
  }
  if (slot != nullptr) *slot = {heardEpoch_, static_cast<uint32_t>(heard_.size())};
  Heard& fresh = heard_.emplace_back();
  fresh.id = id;
  fresh.stats = &StatsOf(id);
  return fresh;
}

SatelliteStats& SessionStatsBuilder::StatsOf(SatelliteKey id) {
  // Every satellite of every epoch: found by its number where the number is an ordinary one
  // (the map's entries stay where they are), else in the map.
  const auto system = static_cast<std::size_t>(id.system);
  if (id.prn <= 0 || id.prn >= kIndexedPrns) return satellites_[id];
  if (statsIndex_.at.empty()) statsIndex_.at.resize(kGnssSystemCount * kIndexedPrns);
  SatelliteStats*& at = statsIndex_.at[system * kIndexedPrns + static_cast<std::size_t>(id.prn)];
  if (at == nullptr) at = &satellites_[id];
  return *at;
}

void SessionStatsBuilder::CloseEpoch() {
  if (!epoch_.any) return;
  // The session's clock: the step from the last timed epoch, unless the receiver's time
  // broke; epochs without a time take the last ordinary step.
  if (started_) {
    double step = stepS_;
    if (epoch_.timeMs && lastTimeMs_) {
      int64_t delta = *epoch_.timeMs - *lastTimeMs_;
      if (delta < -kHalfDayMs) delta += kDayMs;  // midnight
      const double seconds = static_cast<double>(delta) / 1000.0;
      if (seconds > 0 && seconds <= kLongestStepS) {
        step = seconds;
        if (seconds <= 10) stepS_ = seconds;
      } else {
        ++stats_.timeBreaks;
      }
    }
    clockS_ += step;
  }
  started_ = true;
  if (epoch_.timeMs) lastTimeMs_ = epoch_.timeMs;
  stats_.durationS = clockS_;
  ++stats_.epochs;

  const bool fix = epoch_.ggaFix.value_or(epoch_.otherFix);
  std::optional<int> mode;
  if (epoch_.gsaMode) {
    mode = epoch_.gsaMode;
  } else if (lastGsaMode_ && clockS_ - lastGsaModeAtS_ <= kReportLifeS) {
    mode = lastGsaMode_;
  }
  if (fix) {
    ++stats_.fixEpochs;
    if (!stats_.ttffS) stats_.ttffS = clockS_;
    if (mode == 3) {
      ++stats_.fix3dEpochs;
      if (!stats_.ttff3dS) stats_.ttff3dS = clockS_;
    }
    if (epoch_.position) spread_.Add(*epoch_.position);
    if (epoch_.altitude) {
      altitudeSum_ += *epoch_.altitude;
      ++altitudeCount_;
    }
    if (inOutage_) {
      // Only the first outages are kept: a later one has no entry to end.
      if (stats_.outageCount <= SessionStats::kMaxOutagesKept) {
        stats_.outages.back().end = UtcNow();
        stats_.outages.back().endS = clockS_;
      }
      inOutage_ = false;
    }
    hadFix_ = true;
  } else if (hadFix_ && !inOutage_) {
    inOutage_ = true;
    ++stats_.outageCount;
    if (stats_.outages.size() < SessionStats::kMaxOutagesKept) {
      stats_.outages.push_back({UtcNow(), std::nullopt, clockS_, std::nullopt});
    }
  }
  stats_.fixMode.Add(clockS_, fix ? mode.value_or(1) < 2 ? 1 : *mode : 0);
  if (epoch_.hdop) stats_.hdop.Add(clockS_, *epoch_.hdop);
  if (epoch_.pdop) stats_.pdop.Add(clockS_, *epoch_.pdop);

  // The sky of this epoch: every GSV group still fresh, each satellite with its strongest
  // signal.
  heard_.clear();
  if (++heardEpoch_ == 0) {  // after 2^32 epochs: every stamp is from before
    std::fill(heardIndex_.begin(), heardIndex_.end(), HeardSlot{});
    heardEpoch_ = 1;
  }
  for (auto it = sky_.begin(); it != sky_.end();) {
    if (clockS_ - it->second.atS > kReportLifeS) {
      it = sky_.erase(it);
      continue;
    }
    const std::string& signal = it->second.signal;
    for (const auto& [id, signalHeard] : it->second.satellites) {
      Heard& h = HeardOf(id);
      if (!h.elevation) h.elevation = signalHeard.elevation;
      if (!h.azimuth) h.azimuth = signalHeard.azimuth;
      if (signalHeard.cnr && (!h.cnr || *signalHeard.cnr > *h.cnr)) h.cnr = signalHeard.cnr;
      if (signalHeard.cnr) {
        // Most satellites are heard on one signal: that one is tried before the search.
        auto& bySignal = h.stats->bySignal;
        SignalStats& sig = !bySignal.empty() && bySignal.begin()->first == signal
                               ? bySignal.begin()->second
                               : bySignal[signal];
        ++sig.epochsHeard;
        sig.cnrSum += *signalHeard.cnr;
      }
    }
    ++it;
  }
  int usedCount = 0;
  for (auto it = usedBy_.begin(); it != usedBy_.end();) {
    if (clockS_ - it->second.atS > kReportLifeS) {
      it = usedBy_.erase(it);
      continue;
    }
    for (const SatelliteKey& id : it->second.satellites) {
      Heard& h = HeardOf(id);
      if (!h.used) ++usedCount;
      h.used = true;
    }
    ++it;
  }
  std::vector<double>& strengths = strengths_;
  strengths.clear();
  int inViewCount = 0;
  for (const Heard& h : heard_) {
    SatelliteStats& sat = *h.stats;
    sat.system = h.id.system;
    sat.prn = h.id.prn;
    const bool inView = h.elevation || h.azimuth || h.cnr;
    if (inView) {
      ++sat.epochsInView;
      ++inViewCount;
    }
    if (h.used) ++sat.epochsUsed;
    if (h.cnr) {
      const auto cnr = static_cast<double>(*h.cnr);
      if (sat.epochsWithCnr == 0 || cnr < sat.cnrMin) sat.cnrMin = cnr;
      if (sat.epochsWithCnr == 0 || cnr > sat.cnrMax) sat.cnrMax = cnr;
      ++sat.epochsWithCnr;
      sat.cnrSum += cnr;
      sat.cnr.Add(clockS_, cnr);
      strengths.push_back(cnr);
      if (h.elevation && h.azimuth) stats_.sky.Add(*h.elevation, *h.azimuth, cnr);
    }
    if (h.elevation) sat.elevation.Add(clockS_, *h.elevation);
    if (h.azimuth) sat.azimuth.Add(clockS_, *h.azimuth);
  }
  if (strengths.size() >= 4) {
    std::partial_sort(strengths.begin(), strengths.begin() + 4, strengths.end(), std::greater<>());
    stats_.strongestFour.Add(clockS_,
                             (strengths[0] + strengths[1] + strengths[2] + strengths[3]) / 4);
  }
  if (!sky_.empty()) stats_.inView.Add(clockS_, inViewCount);
  if (!usedBy_.empty()) {
    stats_.used.Add(clockS_, usedCount);
  } else if (epoch_.ggaSatellites) {
    stats_.used.Add(clockS_, *epoch_.ggaSatellites);
  }
  epoch_ = Epoch{};
}

SessionStats SessionStatsBuilder::Stats() const {
  // The epoch under way and the sentence not yet ended count as if the session ended here.
  SessionStatsBuilder finished = *this;
  finished.feed_.Finish([&finished](const nmea::Sentence& s) { finished.Add(s); });
  finished.CloseEpoch();

  SessionStats stats = std::move(finished.stats_);
  const SpreadGrid& spread = finished.spread_;
  stats.mean = spread.Mean();
  if (finished.altitudeCount_ > 0) {
    stats.meanAltitude = finished.altitudeSum_ / static_cast<double>(finished.altitudeCount_);
  }
  if (spread.Count() > 0) {
    const LocalOffset mean = spread.MeanOffset();
    stats.cep50M = spread.PercentileAbout(mean, 0.50);
    stats.cep95M = spread.PercentileAbout(mean, 0.95);
    stats.drms2M = spread.Drms2();
    stats.spreadCellM = spread.CellSizeM();
    if (referencePoint_) {
      ReferenceStats ref;
      ref.point = *referencePoint_;
      const LocalOffset at =
          spread.OffsetOf({referencePoint_->latitude, referencePoint_->longitude});
      ref.eastM = mean.east - at.east;
      ref.northM = mean.north - at.north;
      if (referencePoint_->altitude && stats.meanAltitude) {
        ref.upM = *stats.meanAltitude - *referencePoint_->altitude;
      }
      ref.cep50M = spread.PercentileAbout(at, 0.50);
      ref.cep95M = spread.PercentileAbout(at, 0.95);
      stats.reference = ref;
    }
  }
  for (auto& [key, sat] : finished.satellites_) {
    sat.system = key.system;
    sat.prn = key.prn;
    stats.satellites.push_back(std::move(sat));
  }
  stats.verdict = JudgeSession(stats);
  return stats;
}

std::optional<ReferencePoint> ParseReferencePoint(std::string_view text) {
  double values[3] = {0, 0, 0};
  std::size_t count = 0;
  for (;;) {
    const std::size_t comma = text.find(',');
    std::string_view part = text.substr(0, comma);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (count == 3 || part.empty()) return std::nullopt;
    double& value = values[count++];
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || end != part.data() + part.size() || !std::isfinite(value)) {
      return std::nullopt;
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (count < 2 || std::fabs(values[0]) > 90 || std::fabs(values[1]) > 180) return std::nullopt;
  ReferencePoint point{values[0], values[1], std::nullopt};
  if (count == 3) point.altitude = values[2];
  return point;
}

SessionVerdict JudgeSession(const SessionStats& stats) {
  // Thresholds and their source: docs/session-report.md.
  constexpr double kShortestS = 300;
  constexpr double kGoodCnr = 36, kPoorCnr = 27;
  constexpr double kGoodShare = 95, kPoorShare = 80;
  if (stats.durationS < kShortestS || stats.epochs < 30) {
    return {VerdictGrade::TooShort,
            "too short to judge: " + DecimalText(stats.durationS, 0) +
                " s of session; an antenna check needs at least 300 s",
            std::nullopt, 0, true};
  }
  const std::optional<double> cnr = stats.MeanStrongestFour();
  if (!cnr) {
    return {VerdictGrade::NoSignals,
            "cannot judge: the receiver reported no signal strengths of four satellites at once",
            std::nullopt, 0, true};
  }
  const bool modes = stats.fixMode.Buckets().end() !=
                     std::find_if(stats.fixMode.Buckets().begin(), stats.fixMode.Buckets().end(),
                                  [](const SeriesBucket& b) { return b.max >= 2; });
  const double share =
      stats.epochs == 0 ? 0
                        : 100.0 * static_cast<double>(modes ? stats.fix3dEpochs : stats.fixEpochs) /
                              static_cast<double>(stats.epochs);
  const std::string figures = "the four strongest satellites average " + DecimalText(*cnr, 1) +
                              " dB-Hz and " + DecimalText(share, 1) + " % of epochs have a " +
                              (modes ? "3D fix" : "fix");
  SessionVerdict verdict{VerdictGrade::Fair, "fair: " + figures, cnr, share, modes};
  if (*cnr >= kGoodCnr && share >= kGoodShare) {
    verdict.grade = VerdictGrade::Good;
    verdict.text = "good: " + figures;
  } else if (*cnr < kPoorCnr || share < kPoorShare) {
    verdict.grade = VerdictGrade::Poor;
    verdict.text = "poor: " + figures;
  }
  return verdict;
}

}  // namespace gps
