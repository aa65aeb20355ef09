#include "picture_feed.h"

namespace gps {

bool PictureFeed::Follow(std::span<const uint8_t> stored, bool final) {
  if (stored.size() < read_.offset) Restart();
  const nmea::WalkPoint before = read_;
  read_ = nmea::ForEachSentenceFrom(stored, read_, final, [this](const nmea::SentenceSpan& span) {
    if (auto sentence = nmea::ParseSentence(span.text)) {
      sky_.Add(*sentence);
      fixes_.Add(*sentence);
    }
    return true;
  });
  return read_.offset != before.offset;
}

void PictureFeed::Restart() {
  *this = PictureFeed();
}

}  // namespace gps
