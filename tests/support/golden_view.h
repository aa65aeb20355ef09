// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// What the program shows for a recording, as reviewable text: the counters after a load, the
// "$GPGGA" selection and the fifteen decoded rows of every listed sentence. Kept beside each
// recording as <name>.golden and written anew by scripts/update-golden.sh, so that a change of
// behaviour shows as a diff of those files.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "core/capture_store.h"
#include "core/gga_fields.h"
#include "core/selection.h"
#include "core/status_texts.h"
#include "selection_key.h"
#include "sources/gps_file.h"

namespace gps::test {

// Line ends and other control bytes as \r, \n, \xNN, so that each value stays on one line.
inline std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (u < 0x20 || u == 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

inline std::string GoldenView(const std::filesystem::path& recording) {
  auto store = std::make_unique<CaptureStore>();
  const FileLoad load = LoadGpsFileInto(*store, recording.string());
  std::ostringstream out;
  out << "# " << recording.filename().string() << ": what the window shows after loading it\n";
  out << "# the grid's rows, numbered below:\n";
  for (std::size_t row = 0; row < GgaRowLabels.size(); ++row) {
    out << "#  " << row + 1 << ' ' << GgaRowLabels[row] << '\n';
  }
  if (load.error) {
    out << "error: " << *load.error << '\n';
    return out.str();
  }
  out << StoreSizeText(store->Size()) << '\n' << LineCountText(store->LineCount()) << '\n';
  if (load.leftOut > 0) out << "left out of the store: " << load.leftOut << " bytes\n";
  const SelectionResult selection = SelectSentences(*store, kGpggaKey);
  out << "selection " << kGpggaKey << ": " << selection.items.size() << " sentences, "
      << SelectionSizeText(selection.byteCount) << '\n';
  int number = 0;
  for (const std::string& item : selection.items) {
    out << "\n[" << ++number << "] " << Escaped(item) << '\n';
    const GgaFields decoded = SplitGgaRows(item);
    for (std::size_t row = 0; row < decoded.fields.size(); ++row) {
      out << "  " << row + 1 << ' ' << Escaped(decoded.fields[row]) << '\n';
    }
    if (decoded.missingRow >= 0) out << "  " << ListIndexErrorText(decoded.missingRow) << '\n';
  }
  return out.str();
}

inline std::filesystem::path GoldenPathOf(const std::filesystem::path& recording) {
  std::filesystem::path golden = recording;
  golden.replace_extension(".golden");
  return golden;
}

}  // namespace gps::test
