#include "sentence_index.h"

namespace gps::nmea {

int32_t SentenceIndex::KindOf(std::string_view address) {
  // A capture has a handful of kinds, and runs of the same one: the last kind first, then a
  // look through the few there are, before any string is made.
  if (lastKind_ < kinds_.size() && kinds_[lastKind_].kind == address) {
    return static_cast<int32_t>(lastKind_);
  }
  for (std::size_t i = 0; i < kinds_.size(); ++i) {
    if (kinds_[i].kind == address) {
      lastKind_ = i;
      return static_cast<int32_t>(i);
    }
  }
  lastKind_ = kinds_.size();
  kinds_.push_back({std::string(address)});
  return static_cast<int32_t>(lastKind_);
}

void SentenceIndex::Update(std::span<const uint8_t> bytes, bool final) {
  if (next_.offset > bytes.size()) return;
  next_ = ForEachSentenceFrom(bytes, next_, final, [this](const SentenceSpan& span) {
    if (!ParseSentenceHead(span.text, scratch_)) {
      ++unrecognized_;
      return true;
    }
    IndexedSentence e;
    e.offset = static_cast<int32_t>(span.offset);
    e.length = static_cast<int32_t>(span.text.size());
    e.line = static_cast<int32_t>(span.line);
    e.kind = KindOf(scratch_.address);
    e.checksum = scratch_.checksum;
    e.expected = scratch_.expected;
    KindCount& k = kinds_[static_cast<std::size_t>(e.kind)];
    ++k.count;
    if (e.checksum == ChecksumState::Bad) ++k.bad;
    if (e.checksum == ChecksumState::Missing) ++k.missing;
    sentences_.push_back(e);
    return true;
  });
}

void SentenceIndex::Clear() {
  *this = SentenceIndex();
}

}  // namespace gps::nmea
