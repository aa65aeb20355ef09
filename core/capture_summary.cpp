// SPDX-License-Identifier: BSD-2-Clause
#include "core/capture_summary.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace gps::nmea {
namespace {

constexpr std::size_t kNoKind = static_cast<std::size_t>(-1);
constexpr std::size_t kDetailsInMemory = 256 * 1024;

// The found text is captured bytes: anything may stand there.
std::string Printable(std::string_view text) {
  if (text.empty()) return "-";
  std::string out;
  for (char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b >= 0x21 && b <= 0x7E && c != '\\') {
      out += c;
    } else {
      out += "\\x" + HexByte(b);
    }
  }
  return out;
}

void Line(std::string& out, std::string_view key, int64_t n) {
  out += key;
  out += ' ';
  out += std::to_string(n);
  out += '\n';
}

bool IsEnd(uint8_t b) {
  return b == '\r' || b == '\n' || b == '$' || b == '!';
}

std::size_t FirstEnd(std::span<const uint8_t> bytes, std::size_t from) {
  const auto at =
      std::find_if(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), IsEnd);
  return static_cast<std::size_t>(at - bytes.begin());
}

std::span<const uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

CaptureSummary::~CaptureSummary() {
  if (spill_ != nullptr) std::fclose(spill_);
}

std::size_t CaptureSummary::KindOf(std::string_view address) {
  // A receiver sends its kinds in the same order every second: the kind that followed the
  // last one the time before is tried first.
  const std::size_t last = lastKind_;
  std::size_t found = kNoKind;
  if (last < kinds_.size()) {
    const std::size_t guess = kinds_[last].following;
    if (guess < kinds_.size() && kinds_[guess].address == address) found = guess;
  }
  if (found == kNoKind) {
    found = 0;
    while (found < kinds_.size() && kinds_[found].address != address) ++found;
    if (found == kinds_.size()) kinds_.push_back({std::string(address)});
  }
  if (last < kinds_.size()) kinds_[last].following = found;
  lastKind_ = found;
  return found;
}

void CaptureSummary::Detail(const std::string& line) {
  if (spill_ == nullptr && !noSpill_ && details_.size() + line.size() > kDetailsInMemory) {
    spill_ = std::tmpfile();
    noSpill_ = spill_ == nullptr;  // then memory it is
  }
  if (spill_ != nullptr) {
    details_ += line;
    if (details_.size() >= kDetailsInMemory) {
      if (std::fwrite(details_.data(), 1, details_.size(), spill_) != details_.size()) {
        spillFailed_ = true;
      }
      details_.clear();
    }
    return;
  }
  details_ += line;
}

void CaptureSummary::Visit(uint64_t offset, uint64_t line, std::string_view text,
                           const Sentence* s) {
  if (s == nullptr) {
    ++unrecognized_;
    return;
  }
  ++counts_.sentences;
  Kind& kind = kinds_[KindOf(s->address)];
  ++kind.count;
  if (s->checksum == ChecksumState::Good) return;
  const bool bad = s->checksum == ChecksumState::Bad;
  ++(bad ? kind.bad : kind.missing);
  ++(bad ? counts_.bad : counts_.missing);
  std::string out = bad ? "bad" : "missing";
  out += " offset " + std::to_string(offset) + " line " + std::to_string(line) + " kind " +
         kind.address + " expected " + HexByte(s->expected);
  if (bad) out += " found " + Printable(text.substr(text.find('*') + 1));
  out += '\n';
  Detail(out);
}

void CaptureSummary::Walk(std::span<const uint8_t> bytes, std::size_t from, bool final,
                          uint64_t base) {
  const WalkPoint stop =
      ForEachParsedSentenceFrom(bytes, {from, line_}, final, Split::Head, scratch_,
                                [&](const SentenceSpan& span, const Sentence* s) {
                                  Visit(base + span.offset, span.line, span.text, s);
                                  return true;
                                });
  line_ = stop.line;
  if (stop.offset < bytes.size()) {
    // A sentence that reaches the end of this piece: it waits for the next.
    carry_.assign(reinterpret_cast<const char*>(bytes.data()) + stop.offset,
                  bytes.size() - stop.offset);
    carryOffset_ = base + stop.offset;
    carryLine_ = stop.line;
  }
}

void CaptureSummary::EndCarry() {
  if (carry_.empty()) return;
  line_ = carryLine_;
  const std::string carry = std::move(carry_);
  carry_.clear();
  ForEachParsedSentenceFrom(Bytes(carry), {0, carryLine_}, true, Split::Head, scratch_,
                            [&](const SentenceSpan& span, const Sentence* s) {
                              Visit(carryOffset_ + span.offset, span.line, span.text, s);
                              return true;
                            });
}

void CaptureSummary::Add(std::span<const uint8_t> bytes) {
  const uint64_t base = base_;
  base_ += bytes.size();
  std::size_t from = 0;
  if (skipping_) {
    from = FirstEnd(bytes, 0);
    if (from == bytes.size()) return;
    skipping_ = false;
  }
  if (!carry_.empty()) {
    // Only the rest of the carried sentence is copied; the piece is walked where it lies.
    const std::size_t end = FirstEnd(bytes, 0);
    const std::size_t room =
        kLongestSummarySentence - std::min(kLongestSummarySentence, carry_.size());
    const std::size_t take = std::min(end, room);
    carry_.append(reinterpret_cast<const char*>(bytes.data()), take);
    if (end == bytes.size() && take == end) return;  // still going on
    EndCarry();
    if (take < end) {
      skipping_ = true;
      from = FirstEnd(bytes, take);
      if (from == bytes.size()) return;
      skipping_ = false;
    } else {
      from = end;
    }
  }
  Walk(bytes, from, false, base);
  if (carry_.size() > kLongestSummarySentence) {
    carry_.resize(kLongestSummarySentence);
    EndCarry();
    skipping_ = true;
  }
}

bool CaptureSummary::Write(std::string_view name, const Sink& sink) {
  EndCarry();
  std::string out = "file ";
  out += name;
  out += '\n';
  Line(out, "bytes", static_cast<int64_t>(base_));
  Line(out, "sentences", counts_.sentences);
  Line(out, "unrecognized", unrecognized_);
  std::vector<std::size_t> order(kinds_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return kinds_[a].address < kinds_[b].address; });
  for (std::size_t i : order) {
    const Kind& k = kinds_[i];
    out += "kind " + k.address + " count " + std::to_string(k.count) + " bad " +
           std::to_string(k.bad) + " missing " + std::to_string(k.missing) + '\n';
  }
  if (!sink(out)) return false;
  if (spill_ != nullptr) {
    if (spillFailed_ || std::fflush(spill_) != 0) return false;
    std::rewind(spill_);
    std::array<char, 64 * 1024> block;
    for (;;) {
      const std::size_t got = std::fread(block.data(), 1, block.size(), spill_);
      if (got == 0) break;
      if (!sink({block.data(), got})) return false;
    }
    if (std::ferror(spill_)) return false;
  }
  return sink(details_);
}

SummaryCounts AppendSummary(std::string& out, std::string_view name,
                            std::span<const uint8_t> bytes) {
  CaptureSummary summary;
  summary.Add(bytes);
  summary.Write(name, [&out](std::string_view text) {
    out += text;
    return true;
  });
  return summary.Counts();
}

}  // namespace gps::nmea
