// SPDX-License-Identifier: BSD-2-Clause
#include "core/first_fix_watch.h"

#include <algorithm>

#include "core/nmea_sentence.h"
#include "core/nmea_values.h"

namespace gps::nmea {
namespace {

bool HasPosition(const Sentence& s, std::size_t latitudeField) {
  return ParseLatitude(s.Field(latitudeField), s.Field(latitudeField + 1)) &&
         ParseLongitude(s.Field(latitudeField + 2), s.Field(latitudeField + 3));
}

// Whether s says the receiver has a fix, and whether a 3D one; or that it has none.
struct FixSaid {
  bool fix = false;
  bool fix3d = false;
  bool none = false;
};

FixSaid FixIn(const Sentence& s) {
  const std::string_view type = s.type;
  if (type == "GGA") {
    const std::optional<int> quality = ParseInt(s.Field(6));
    return {quality && *quality >= 1 && *quality <= 8 && HasPosition(s, 2), false, quality == 0};
  }
  if (type == "RMC") return {s.Field(2) == "A" && HasPosition(s, 3), false, s.Field(2) == "V"};
  if (type == "GNS") {
    // One mode letter per system: a fix when any of them is other than N (no fix).
    const std::string_view mode = s.Field(6);
    const bool none = !mode.empty() && mode.find_first_not_of('N') == std::string_view::npos;
    return {!mode.empty() && !none && HasPosition(s, 2), false, none};
  }
  // A GSA of one system may say 1 beside another's 3: only the position sentences tell loss.
  if (type == "GSA") return {s.Field(2) == "3", s.Field(2) == "3", false};
  return {};
}

}  // namespace

void FirstFixWatch::Start(int64_t atMs, FixBeforeLoss beforeLoss) {
  startMs_ = atMs;
  fixMs_.reset();
  fix3dMs_.reset();
  awaitingLoss_ = beforeLoss == FixBeforeLoss::Skipped;
}

void FirstFixWatch::Feed(std::string_view line, int64_t atMs) {
  if (!Running() || atMs < *startMs_) return;
  const std::optional<Sentence> s = ParseSentence(line);
  if (!s || s->checksum == ChecksumState::Bad || s->Proprietary()) return;
  const FixSaid said = FixIn(*s);
  if (said.none) awaitingLoss_ = false;
  if (awaitingLoss_) return;
  if (said.fix && !fixMs_) fixMs_ = atMs - *startMs_;
  if (said.fix3d && !fix3dMs_) fix3dMs_ = atMs - *startMs_;
}

bool FirstFixWatch::Running() const {
  return startMs_ && (!fixMs_ || !fix3dMs_);
}

std::optional<int64_t> FirstFixWatch::ToFix() const {
  return fixMs_;
}

std::optional<int64_t> FirstFixWatch::To3dFix() const {
  return fix3dMs_;
}

std::optional<FirstFixFigures> FiguresOf(std::vector<int64_t> runsMs) {
  if (runsMs.empty()) return std::nullopt;
  std::sort(runsMs.begin(), runsMs.end());
  const std::size_t n = runsMs.size();
  const int64_t low = runsMs[(n - 1) / 2];
  const int64_t high = runsMs[n / 2];
  return FirstFixFigures{runsMs.front(), low + (high - low) / 2, runsMs.back()};
}

}  // namespace gps::nmea
