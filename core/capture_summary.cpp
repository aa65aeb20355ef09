// SPDX-License-Identifier: BSD-2-Clause
#include "core/capture_summary.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "core/sentence_index.h"

namespace gps::nmea {
namespace {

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

}  // namespace

SummaryCounts AppendSummary(std::string& out, std::string_view name,
                            std::span<const uint8_t> bytes) {
  SentenceIndex index;
  index.Update(bytes, true);
  const auto& kinds = index.Kinds();

  SummaryCounts counts;
  counts.sentences = static_cast<int32_t>(index.Sentences().size());
  for (const KindCount& k : kinds) {
    counts.bad += k.bad;
    counts.missing += k.missing;
  }

  out += "file ";
  out += name;
  out += '\n';
  Line(out, "bytes", static_cast<int64_t>(bytes.size()));
  Line(out, "sentences", counts.sentences);
  Line(out, "unrecognized", index.Unrecognized());

  std::vector<std::size_t> order(kinds.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return kinds[a].kind < kinds[b].kind; });
  for (std::size_t i : order) {
    const KindCount& k = kinds[i];
    out += "kind " + k.kind + " count " + std::to_string(k.count) + " bad " +
           std::to_string(k.bad) + " missing " + std::to_string(k.missing) + '\n';
  }

  const char* data = reinterpret_cast<const char*>(bytes.data());
  for (const IndexedSentence& e : index.Sentences()) {
    if (e.checksum == ChecksumState::Good) continue;
    const bool bad = e.checksum == ChecksumState::Bad;
    out += bad ? "bad" : "missing";
    out += " offset " + std::to_string(e.offset) + " line " + std::to_string(e.line) + " kind " +
           kinds[static_cast<std::size_t>(e.kind)].kind + " expected " + HexByte(e.expected);
    if (bad) {
      const std::string_view text(data + e.offset, static_cast<std::size_t>(e.length));
      out += " found " + Printable(text.substr(text.find('*') + 1));
    }
    out += '\n';
  }
  return counts;
}

}  // namespace gps::nmea
