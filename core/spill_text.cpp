// SPDX-License-Identifier: BSD-2-Clause
#include "core/spill_text.h"

#include <algorithm>
#include <array>

namespace gps {

SpillText::~SpillText() {
  if (file_ != nullptr) std::fclose(file_);
}

SpillText::SpillText(const SpillText& other) : inMemory_(other.inMemory_) {
  *this = other;
}

SpillText& SpillText::operator=(const SpillText& other) {
  if (this == &other) return *this;
  Clear();
  inMemory_ = other.inMemory_;
  if (other.failed_) {
    failed_ = true;
    return *this;
  }
  if (!other.CopyTo([this](std::string_view bytes) {
        Append(bytes);
        return true;
      })) {
    failed_ = true;
  }
  return *this;
}

SpillText::SpillText(SpillText&& other) noexcept
    : inMemory_(other.inMemory_),
      text_(std::move(other.text_)),
      file_(other.file_),
      inFile_(other.inFile_),
      size_(other.size_),
      failed_(other.failed_) {
  other.file_ = nullptr;
  other.Clear();
}

SpillText& SpillText::operator=(SpillText&& other) noexcept {
  if (this == &other) return *this;
  Clear();
  inMemory_ = other.inMemory_;
  text_ = std::move(other.text_);
  file_ = other.file_;
  inFile_ = other.inFile_;
  size_ = other.size_;
  failed_ = other.failed_;
  other.file_ = nullptr;
  other.Clear();
  return *this;
}

void SpillText::Clear() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  text_.clear();
  inFile_ = size_ = 0;
  failed_ = false;
}

void SpillText::Append(std::string_view text) {
  size_ += text.size();
  text_ += text;
  if (text_.size() <= inMemory_ || failed_) return;
  if (file_ == nullptr) {
    file_ = std::tmpfile();
    if (file_ == nullptr) {
      failed_ = true;
      return;
    }
  }
  if (std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size()) failed_ = true;
  inFile_ += text_.size();
  text_.clear();
}

bool SpillText::CopyTo(const Sink& sink, uint64_t from, uint64_t to) const {
  if (failed_) return false;
  to = std::min(to, size_);
  if (from < inFile_) {
    if (std::fflush(file_) != 0 || std::fseek(file_, static_cast<long>(from), SEEK_SET) != 0) {
      failed_ = true;
      return false;
    }
    std::array<char, 64 * 1024> block;
    uint64_t left = std::min(to, inFile_) - from;
    while (left > 0) {
      const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(left, block.size()));
      const std::size_t got = std::fread(block.data(), 1, want, file_);
      if (got != want) {
        failed_ = true;
        return false;
      }
      if (!sink({block.data(), got})) return false;
      left -= got;
    }
    // Later appends go to the end again.
    if (std::fseek(file_, 0, SEEK_END) != 0) {
      failed_ = true;
      return false;
    }
    from = std::min(to, inFile_);
  }
  if (from >= to) return true;
  return sink(std::string_view(text_).substr(static_cast<std::size_t>(from - inFile_),
                                             static_cast<std::size_t>(to - from)));
}

}  // namespace gps
