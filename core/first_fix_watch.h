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

// What a fix seen before the receiver has said it lost its fix (GGA quality 0, RMC status V,
// GNS mode N) counts for. A receiver may send an epoch or two it computed before it took the
// restart: for a cold or warm start, whose fix is always lost, such a fix is stale and is
// skipped; a hot start may keep its fix throughout, so there every fix counts.
enum class FixBeforeLoss : uint8_t { Counts, Skipped };

class FirstFixWatch {
 public:
  // A run starts: the restart was sent at atMs (any steady clock, milliseconds).
  void Start(int64_t atMs, FixBeforeLoss beforeLoss = FixBeforeLoss::Counts);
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
  bool awaitingLoss_ = false;  // fixes are skipped until a sentence says there is none
};

struct FirstFixFigures {
  int64_t minMs = 0;
  int64_t medianMs = 0;
  int64_t maxMs = 0;
};

// min, median (the mean of the two middle ones for an even count) and max; nothing for none.
std::optional<FirstFixFigures> FiguresOf(std::vector<int64_t> runsMs);

}  // namespace gps::nmea
