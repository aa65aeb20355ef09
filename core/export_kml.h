// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// KML 2.2: a LineString for each stretch of time, and a Placemark with its time for every fix.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/export_writer.h"
#include "core/fix_track.h"
#include "core/spill_text.h"

namespace gps {

std::string KmlText(const FixTrack& track);

// The lines come before the fixes' placemarks and their form depends on every fix, so both
// are kept (in temporary files once large) until Finish writes the whole text.
class KmlWriter : public ExportWriter {
 public:
  explicit KmlWriter(Sink sink);
  void Add(const Fix& fix) override;
  bool Finish() override;

 private:
  std::optional<Fix> last_;
  bool allHigh_ = true;  // every fix has an altitude
  int number_ = 0;
  SpillText lines_;                   // each line's coordinates, one after another
  std::vector<uint64_t> lineStarts_;  // where each line begins in lines_
  SpillText points_;                  // the fixes' placemarks
};

}  // namespace gps
