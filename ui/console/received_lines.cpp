// SPDX-License-Identifier: BSD-2-Clause
#include "ui/console/received_lines.h"

#include "core/nmea_sentence.h"

namespace gps::ui {

void ReceivedLines::Add(std::string_view bytes, const Line& line) {
  for (const char c : bytes) {
    if (c == '\r' || c == '\n') {
      End(line);
      continue;
    }
    if (overlong_) continue;
    if (partial_.size() >= kMaxLine) {
      overlong_ = true;
      partial_.clear();
      continue;
    }
    partial_.push_back(c);
  }
}

void ReceivedLines::End(const Line& line) {
  overlong_ = false;
  if (partial_.empty()) return;
  // A line may carry noise before its lead (a speed not yet matched, a sentence cut short):
  // the sentence is what runs from the last lead.
  const std::size_t lead = partial_.find_last_of("$!");
  if (lead != std::string::npos) {
    const std::string_view text = std::string_view(partial_).substr(lead);
    nmea::Sentence sentence;
    if (nmea::ParseSentenceHead(text, sentence) && sentence.checksum == nmea::ChecksumState::Good)
      line(text);
  }
  partial_.clear();
}

}  // namespace gps::ui
