// SPDX-License-Identifier: BSD-2-Clause
#include "core/picture_feed.h"

#include <algorithm>

namespace gps {

bool PictureFeed::Follow(std::span<const uint8_t> stored, bool final) {
  if (skyAgain_) {
    skyAgain_ = false;
    sky_ = SkyViewBuilder();
    // The sentences read before, up to where the last walk stopped.
    const std::size_t read = read_.offset;
    nmea::ForEachParsedSentenceFrom(
        stored, {}, false, nmea::Split::Fields, scratch_,
        [this, read](const nmea::SentenceSpan& span, const nmea::Sentence* s) {
          if (span.offset >= read) return false;
          if (s != nullptr) sky_.Add(*s);
          return true;
        });
  }
  const nmea::WalkPoint before = read_;
  read_ = nmea::ForEachParsedSentenceFrom(
      stored, read_, final, nmea::Split::Fields, scratch_,
      [this](const nmea::SentenceSpan& span, const nmea::Sentence* s) {
        if (s != nullptr) {
          sky_.Add(*s);
          const std::size_t fixes = track_.FixesMade();
          const int skipped = track_.Skipped();
          const std::size_t timed = track_.TimedRead();
          track_.AddSentence(*s);
          const uint64_t at = dropped_ + span.offset;
          if (track_.FixesMade() != fixes) fixAt_.push_back(at);
          if (track_.Skipped() != skipped) skippedAt_.push_back(at);
          if (track_.TimedRead() != timed) {
            timed_.push_back({at, track_.Midnights(), track_.Stretch()});
          }
        }
        return true;
      });
  return read_.offset != before.offset;
}

FixSeries PictureFeed::Fixes() const {
  FixTrackBuilder copy = track_;  // Finish hands over the track; this one keeps reading
  FixSeries series = SeriesOf(copy.Finish());
  if (dropped_ == 0 || timed_.empty()) return series;
  // Midnights and stretches counted from the first timed sentence held, as the bytes held
  // read alone count them.
  constexpr int64_t kDayMs = 86'400'000;
  const Timed& first = timed_.front();
  for (FixSample& f : series.fixes) {
    f.timeMs -= first.midnights * kDayMs;
    f.stretch -= first.stretch;
  }
  return series;
}

void PictureFeed::DropFront(std::size_t bytes) {
  const uint64_t end = dropped_ + bytes;
  const auto before = [end](std::deque<uint64_t>& at) {
    std::size_t n = 0;
    while (!at.empty() && at.front() < end) {
      at.pop_front();
      ++n;
    }
    return n;
  };
  const std::size_t fixes = before(fixAt_);
  const std::size_t skipped = before(skippedAt_);
  while (!timed_.empty() && timed_.front().at < end) timed_.pop_front();
  track_.DropOldest(fixes, static_cast<int>(skipped));
  read_ =
      read_.offset >= bytes ? nmea::WalkPoint{read_.offset - bytes, read_.line} : nmea::WalkPoint{};
  dropped_ = end;
  skyAgain_ = true;
}

void PictureFeed::Restart() {
  *this = PictureFeed();
}

}  // namespace gps
