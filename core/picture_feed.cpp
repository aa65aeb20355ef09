// SPDX-License-Identifier: BSD-2-Clause
#include "core/picture_feed.h"

namespace gps {

bool PictureFeed::Follow(std::span<const uint8_t> stored, bool final) {
  const nmea::WalkPoint before = read_;
  read_ =
      nmea::ForEachParsedSentenceFrom(stored, read_, final, nmea::Split::Fields, scratch_,
                                      [this](const nmea::SentenceSpan&, const nmea::Sentence* s) {
                                        if (s != nullptr) {
                                          sky_.Add(*s);
                                          track_.AddSentence(*s);
                                        }
                                        return true;
                                      });
  return read_.offset != before.offset;
}

FixSeries PictureFeed::Fixes() const {
  FixTrackBuilder copy = track_;  // Finish hands over the track; this one keeps reading
  return SeriesOf(copy.Finish());
}

void PictureFeed::Restart() {
  *this = PictureFeed();
}

}  // namespace gps
