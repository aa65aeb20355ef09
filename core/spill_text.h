// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Text kept for later that may grow large: in memory up to a limit, then in a temporary file,
// so that it costs disk rather than memory.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace gps {

class SpillText {
 public:
  using Sink = std::function<bool(std::string_view)>;

  explicit SpillText(std::size_t inMemory = 256 * 1024) : inMemory_(inMemory) {}
  ~SpillText();
  // A copy has a temporary file of its own (so copies cost a copy of the file).
  SpillText(const SpillText& other);
  SpillText& operator=(const SpillText& other);
  SpillText(SpillText&& other) noexcept;
  SpillText& operator=(SpillText&& other) noexcept;

  void Append(std::string_view text);
  uint64_t Size() const { return size_; }
  // Hands the bytes from offset from up to to to sink, in pieces. False when sink refuses
  // one or the temporary file failed (then Failed() says so).
  // Const, though it moves the temporary file's position (and puts it back).
  bool CopyTo(const Sink& sink, uint64_t from, uint64_t to) const;
  bool CopyTo(const Sink& sink) const { return CopyTo(sink, 0, size_); }
  bool Failed() const { return failed_; }
  // Forgets everything kept.
  void Clear();

 private:
  std::size_t inMemory_;
  std::string text_;  // everything while it fits; then the part not yet in the file
  std::FILE* file_ = nullptr;
  uint64_t inFile_ = 0;
  uint64_t size_ = 0;
  mutable bool failed_ = false;
};

}  // namespace gps
