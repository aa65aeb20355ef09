// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// CSV (RFC 4180): a header row, then one row per fix; UTF-8, CR LF line ends, ISO 8601 UTC
// times, decimal degrees, a dot as decimal separator.

#include <string>
#include <string_view>

#include "core/export_writer.h"
#include "core/fix_track.h"

namespace gps {

std::string CsvText(const FixTrack& track);

class CsvWriter : public ExportWriter {
 public:
  explicit CsvWriter(Sink sink);
  void Add(const Fix& fix) override;
  bool Finish() override;
};

// field as RFC 4180 writes it: in double quotes, inner quotes doubled, when it holds a comma,
// a quote, CR or LF; as it is otherwise.
std::string CsvField(std::string_view field);

}  // namespace gps
