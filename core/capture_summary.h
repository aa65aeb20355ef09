// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// What a capture holds, sentence kind by kind, and which sentences fail their checksum; as
// stable text for scripts (gps-capture --summary) and for the recorded corpus's golden files.
// The capture is taken in pieces, in one pass, in memory that does not grow with it.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/nmea_sentence.h"

namespace gps::nmea {

struct SummaryCounts {
  int64_t sentences = 0;
  int64_t bad = 0;      // checksum present but wrong
  int64_t missing = 0;  // no checksum
};

// The summary's text:
//   file NAME
//   bytes N
//   sentences N
//   unrecognized N                    "$" or "!" not followed by an address
//   kind ADDRESS count N bad N missing N      one line per kind, sorted by address
//   bad offset N line N kind ADDRESS expected HH found TEXT
//   missing offset N line N kind ADDRESS expected HH
// Offsets count bytes from 0; lines count from 1. In TEXT a byte outside "!" to "~" shows as
// \xHH; an empty found text shows as "-". A sentence is taken as ended after
// kLongestSummarySentence bytes; the bytes after that up to its real end belong to none.
class CaptureSummary {
 public:
  // Where the text goes; false when it could not be written, which ends the writing.
  using Sink = std::function<bool(std::string_view)>;

  CaptureSummary() = default;
  ~CaptureSummary();
  CaptureSummary(const CaptureSummary&) = delete;
  CaptureSummary& operator=(const CaptureSummary&) = delete;

  // The next bytes of the capture; a sentence may be cut between two pieces.
  void Add(std::span<const uint8_t> bytes);
  // Ends the capture and writes its summary, the name as given. Returns false when a write
  // failed.
  bool Write(std::string_view name, const Sink& sink);
  SummaryCounts Counts() const { return counts_; }
  // The temporary file of the faulty sentences failed: Write gave false for that.
  bool SpillFailed() const { return spillFailed_; }

 private:
  struct Kind {
    std::string address;
    int64_t count = 0, bad = 0, missing = 0;
    std::size_t following = static_cast<std::size_t>(-1);  // the kind seen after it last time
  };
  void Visit(uint64_t offset, uint64_t line, std::string_view text, const Sentence* s);
  std::size_t KindOf(std::string_view address);
  void Walk(std::span<const uint8_t> bytes, std::size_t from, bool final, uint64_t base);
  void EndCarry();
  void Detail(const std::string& line);

  uint64_t base_ = 0;  // bytes taken before the piece being walked
  uint64_t line_ = 1;  // the line where the walk stands
  std::string carry_;  // a sentence begun in an earlier piece, from its lead
  uint64_t carryOffset_ = 0;
  uint64_t carryLine_ = 1;
  bool skipping_ = false;  // past kLongestSummarySentence: skipping to the sentence's end
  int64_t unrecognized_ = 0;
  SummaryCounts counts_;
  std::vector<Kind> kinds_;
  std::size_t lastKind_ = static_cast<std::size_t>(-1);
  Sentence scratch_;
  // The bad and missing lines, which follow the kinds: kept here up to a limit, then in a
  // temporary file, so that a capture full of faults costs disk rather than memory.
  std::string details_;
  std::FILE* spill_ = nullptr;
  bool noSpill_ = false;      // no temporary file could be made: memory it is
  bool spillFailed_ = false;  // a write to it failed
};

inline constexpr std::size_t kLongestSummarySentence = 1 << 20;

// The summary of one capture held whole, appended to out.
SummaryCounts AppendSummary(std::string& out, std::string_view name,
                            std::span<const uint8_t> bytes);

}  // namespace gps::nmea
