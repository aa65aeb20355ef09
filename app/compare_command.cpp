// SPDX-License-Identifier: BSD-2-Clause
#include "app/compare_command.h"

#include <optional>
#include <vector>

#include "app/recording_pieces.h"
#include "core/capture_compare.h"
#include "sources/printable_text.h"

namespace gps::app {
namespace {

std::optional<std::vector<CompareEpoch>> EpochsOf(const std::string& name, std::FILE* err) {
  CompareEpochReader reader;
  std::string error;
  if (!ReadRecordingPieces(
          name,
          [&](std::span<const uint8_t> piece) {
            reader.AddBytes({reinterpret_cast<const char*>(piece.data()), piece.size()});
          },
          error, err)) {
    std::fprintf(err, "gps-capture: cannot read '%s': %s\n", Printable(name).c_str(),
                 error.c_str());
    return std::nullopt;
  }
  return reader.Finish();
}

}  // namespace

int RunCompare(const std::string& a, const std::string& b, bool json, std::FILE* out,
               std::FILE* err) {
  const auto epochsA = EpochsOf(a, err);
  const auto epochsB = EpochsOf(b, err);
  if (!epochsA || !epochsB) return 2;
  const CaptureComparison c = CompareCaptures(*epochsA, *epochsB);
  // Escaped, so that a name cannot forge a line or reach the terminal raw.
  const std::string nameA = Printable(a), nameB = Printable(b);
  const std::string text = json ? ComparisonJson(c, nameA, nameB) : ComparisonText(c, nameA, nameB);
  std::fputs(text.c_str(), out);
  return c.commonEpochs == 0 ? 1 : 0;
}

}  // namespace gps::app
