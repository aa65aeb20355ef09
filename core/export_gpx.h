// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// GPX 1.1: one track, a segment for each stretch of time, one trkpt per fix.

#include <optional>
#include <string>
#include <string_view>

#include "core/export_writer.h"
#include "core/fix_track.h"

namespace gps {

std::string GpxText(const FixTrack& track);

class GpxWriter : public ExportWriter {
 public:
  explicit GpxWriter(Sink sink);
  void Add(const Fix& fix) override;
  bool Finish() override;

 private:
  std::optional<Fix> last_;
};

// The GPX fix type of a GGA fix quality: "2d"/"3d" for a plain fix whose epoch had a GSA
// mode, "dgps" for differential and RTK fixes, "pps"; nullopt when the sentences do not say
// (a plain fix without GSA, an estimated, manual or simulated position).
std::optional<std::string_view> GpxFixType(const Fix& fix);

}  // namespace gps
