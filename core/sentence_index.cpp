#include "sentence_index.h"

namespace gps::nmea {

namespace {
constexpr std::size_t kNoKind = static_cast<std::size_t>(-1);
}

int32_t SentenceIndex::KindOf(std::string_view address) {
  // A receiver sends its kinds in the same order every second: the kind that followed the
  // last one the time before is tried first, then the few there are, before a string is made.
  const std::size_t last = lastKind_;
  if (last < kinds_.size()) {
    const std::size_t guess = following_[last];
    if (guess < kinds_.size() && kinds_[guess].kind == address) {
      lastKind_ = guess;
      return static_cast<int32_t>(guess);
    }
  }
  std::size_t found = 0;
  while (found < kinds_.size() && kinds_[found].kind != address) ++found;
  if (found == kinds_.size()) {
    kinds_.push_back({std::string(address)});
    following_.push_back(kNoKind);  // nothing has followed it yet
  }
  if (last < kinds_.size()) following_[last] = found;
  lastKind_ = found;
  return static_cast<int32_t>(found);
}

void SentenceIndex::Update(std::span<const uint8_t> bytes, bool final) {
  if (next_.offset > bytes.size()) return;
  next_ = ForEachParsedSentenceFrom(
      bytes, next_, final, Split::Head, scratch_,
      [this](const SentenceSpan& span, const Sentence* s) {
        if (s == nullptr) {
          ++unrecognized_;
          return true;
        }
        IndexedSentence e;
        e.offset = static_cast<int32_t>(span.offset);
        e.length = static_cast<int32_t>(span.text.size());
        e.line = static_cast<int32_t>(span.line);
        e.kind = KindOf(s->address);
        e.checksum = s->checksum;
        e.expected = s->expected;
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
