// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The analysis window's own copy of the store's bytes and the index of their sentences.
// Taking only what is new keeps the time under the reader's hold short; the sentences are
// then read from the copy without holding anything.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/capture_store.h"
#include "core/sentence_index.h"

namespace gps::ui {

class CaptureMirror {
 public:
  enum class Change { kNone, kAppended, kRestarted };

  // Copies the bytes the store gained since the last call. A store that now holds fewer
  // bytes, or other bytes where the copy ends, has been reset: the copy starts over. The
  // first complete bytes are whole (loaded files): their last sentence is indexed without
  // waiting for a line end, as it ends with the file. Run under the reader's hold.
  Change TakeFrom(const CaptureStore& store, int32_t complete);
  // Indexes what TakeFrom copied; run outside the hold. A sentence at the end of the bytes
  // past the complete ones is still arriving and waits for its line end.
  void IndexNew();
  void Clear();

  const nmea::SentenceIndex& Index() const { return index_; }
  std::span<const uint8_t> Bytes() const { return bytes_; }
  // How many of the first bytes are complete (see TakeFrom).
  std::size_t Complete() const { return complete_; }
  // The sentence's text from its lead to its line end, as captured (the store's code page).
  std::string_view Text(const nmea::IndexedSentence& s) const;

 private:
  std::vector<uint8_t> bytes_;
  std::size_t complete_ = 0;
  nmea::SentenceIndex index_;
};

}  // namespace gps::ui
