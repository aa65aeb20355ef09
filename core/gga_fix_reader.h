#pragma once
// Fixes read from GGA sentences alone, one per sentence, for the pictures.

#include "fix_series.h"
#include "nmea_sentence.h"

namespace gps {

class GgaFixReader {
 public:
  // A GGA with a good or missing checksum adds a fix when it has a time, a position and a
  // fix quality of 1 or more, and otherwise counts as a fix without a position.
  void Add(const nmea::Sentence& sentence);
  const FixSeries& Series() const { return series_; }

 private:
  FixSeries series_;
  int64_t dayStartMs_ = 0;  // midnights passed since the first fix, in milliseconds
  std::optional<int64_t> lastTimeOfDayMs_;
};

}  // namespace gps
