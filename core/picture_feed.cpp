#include "picture_feed.h"

#include <algorithm>
#include <string_view>

namespace gps {

bool PictureFeed::Follow(std::span<const uint8_t> stored, bool final) {
  if (stored.size() < std::max(read_.offset, tracked_)) Restart();
  const nmea::WalkPoint before = read_;
  read_ =
      nmea::ForEachParsedSentenceFrom(stored, read_, final, nmea::Split::Fields, scratch_,
                                      [this](const nmea::SentenceSpan&, const nmea::Sentence* s) {
                                        if (s != nullptr) sky_.Add(*s);
                                        return true;
                                      });
  // Up to the last line end, or everything when nothing more will come.
  std::size_t end = stored.size();
  if (!final) {
    const auto last =
        std::find_if(stored.rbegin(), stored.rend() - static_cast<std::ptrdiff_t>(tracked_),
                     [](uint8_t b) { return b == '\n' || b == '\r'; });
    end = stored.size() - static_cast<std::size_t>(last - stored.rbegin());
  }
  if (end > tracked_) {
    track_.Add(
        std::string_view(reinterpret_cast<const char*>(stored.data()) + tracked_, end - tracked_));
    tracked_ = end;
  }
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
