// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Follows the capture store for the pictures: reads each sentence once, as it arrives, into
// the sky view and the fix series.

#include <cstdint>
#include <deque>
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
  // The first bytes of stored went (a capture that keeps its newest bytes): the fixes of their
  // sentences are forgotten, and the next Follow takes stored without them. The sky, which
  // shows the latest group of each talker and the latest epoch, may have come from the bytes
  // that went (a talker that fell silent): the next Follow reads it again from stored, once.
  void DropFront(std::size_t bytes);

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
  // Where the sentences that made a fix, and those the track skipped, lie: offsets in the
  // bytes read, counted from the first byte ever read (dropped_ before the bytes held now).
  std::deque<uint64_t> fixAt_;
  std::deque<uint64_t> skippedAt_;
  // Each timed sentence's place with the midnights and stretch the track counted there: the
  // bytes held, read alone, count both from their first timed sentence.
  struct Timed {
    uint64_t at = 0;
    int32_t midnights = 0;
    int32_t stretch = 0;
  };
  std::deque<Timed> timed_;
  uint64_t dropped_ = 0;
  bool skyAgain_ = false;  // the sky is read again from the bytes held
};

}  // namespace gps
