// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Time to first fix: after a restart, the time until the receiver's sentences first say it has
// a fix (GGA quality above 0, RMC status A, GNS mode other than N) and a 3D fix (GSA mode 3);
// and the min, median and max of a series of runs. No I/O, no clock: times are given.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gps::nmea {

class FirstFixWatch {
 public:
  // A run starts: the restart was sent at atMs (any steady clock, milliseconds).
  void Start(int64_t atMs);
  // A whole sentence the receiver sent (lead to checksum, line end left off) at atMs.
  void Feed(std::string_view line, int64_t atMs);
  // True from Start until both the first fix and the first 3D fix were seen (a receiver that
  // sends no GSA keeps it running: the caller ends the run at its time limit).
  bool Running() const;
  // Milliseconds from Start to the first fix / first 3D fix of this run, once seen.
  std::optional<int64_t> ToFix() const;
  std::optional<int64_t> To3dFix() const;

 private:
  std::optional<int64_t> startMs_;
  std::optional<int64_t> fixMs_;
  std::optional<int64_t> fix3dMs_;
};

struct FirstFixFigures {
  int64_t minMs = 0;
  int64_t medianMs = 0;
  int64_t maxMs = 0;
};

// min, median (the mean of the two middle ones for an even count) and max; nothing for none.
std::optional<FirstFixFigures> FiguresOf(std::vector<int64_t> runsMs);

}  // namespace gps::nmea
