// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Follows the capture store for the pictures: reads each sentence once, as it arrives, into
// the sky view and the fix series.

#include <cstdint>
#include <span>

#include "core/fix_series.h"
#include "core/fix_track.h"
#include "core/nmea_sentence.h"
#include "core/sky_view.h"

namespace gps {

class PictureFeed {
 public:
  // Reads the sentences of stored (the capture's bytes from its first) that were not read
  // before; stored begins with the bytes given before, until a Restart. A sentence at the very
  // end without its line end waits for more bytes unless final.
  // Returns whether anything new was read.
  bool Follow(std::span<const uint8_t> stored, bool final);
  // Forgets everything read: a fresh capture starts.
  void Restart();

  SkyView Sky() const { return sky_.View(); }
  EpochFix SkyEpoch() const { return sky_.Epoch(); }
  // The fixes read so far (worked out from the track on each call).
  FixSeries Fixes() const;

 private:
  nmea::WalkPoint read_;
  nmea::Sentence scratch_;  // parsed into for each sentence
  // Both get each sentence of the one walk, which leaves a sentence still arriving for later.
  SkyViewBuilder sky_;
  FixTrackBuilder track_;
};

}  // namespace gps
