// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// When each byte of a recording is due when it is played back as a live receiver, in
// microseconds of recording time from the start. A sentence carrying its UTC (GGA, RMC, GNS,
// GLL, ZDA) is due at the time it says, relative to the first such sentence; every other byte
// follows the one before at the line speed of the chosen baud rate. Where the times cannot be
// followed (they jump back, skip a long silence, or stand still), the bytes play at the line
// speed instead of waiting, and the schedule says so once for each kind.
//
// The recording comes in pieces of any size (Add, then Finish at its end), so that a file of
// any length starts at once: the schedule holds at most one unfinished sentence of the pieces
// before (kLongestHeld bytes) besides the piece given last.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/nmea_sentence.h"

namespace gps {

// Why a stretch of the recording plays at the line speed rather than at its own times.
enum class ReplayNotice : uint8_t {
  TimeWentBack = 1,  // a sentence's time is earlier than the one before
  LongSilence = 2,   // more than kLongestSilenceUs between two times
  TimeStands = 4,    // the same time for more than kLongestStandUs of line time
};

// A run of bytes: the first is due at startUs, each next one a byte's line time later.
struct ReplayRun {
  std::span<const uint8_t> bytes;
  int64_t startUs = 0;
};

class ReplaySchedule {
 public:
  static constexpr int64_t kLongestSilenceUs = 10'000'000;
  static constexpr int64_t kLongestStandUs = 2'000'000;
  static constexpr std::size_t kLongestHeld = 1024;

  // baud: of the line the recording plays on; ten bits a byte (960 bytes a second at 9600).
  explicit ReplaySchedule(int baud);

  // The next piece of the recording. The runs given out before are no longer valid.
  void Add(std::span<const uint8_t> piece);
  // The recording has no more bytes: what is held is given out.
  void Finish();
  // The next run, in order, or nothing until more bytes are added (or, after Finish, at the
  // end). Every byte added is in exactly one run.
  std::optional<ReplayRun> Next();

  // The line time of n bytes, in microseconds.
  int64_t LineTimeUs(uint64_t n) const;
  // Where the line stands: when the byte after the last one given out is due.
  int64_t LineUs() const;
  // ReplayNotice bits of what the runs given out so far did instead of waiting.
  unsigned Notices() const { return notices_; }

 private:
  int64_t StartOfTimed(int64_t timeOfDayUs);
  void Compact();

  int bytesPerSecond_;
  std::vector<uint8_t> held_;  // not given out yet, from pos_ on
  std::size_t pos_ = 0;
  bool final_ = false;
  nmea::Sentence scratch_;

  int64_t lineBaseUs_ = 0;  // when the first byte after lineBase was due
  uint64_t lineBytes_ = 0;  // bytes given out since
  bool anchored_ = false;
  int64_t shiftUs_ = 0;       // recording time = time of day + shift
  int64_t lastTimeUs_ = 0;    // of the last timed sentence, midnights unwrapped
  int64_t standSinceUs_ = 0;  // line time when lastTime first came
  unsigned notices_ = 0;
};

// The replay speeds: a factor of 1, 2, 5, 10 or 20, or kReplayAsFast (as fast as the reader
// takes the bytes).
inline constexpr int kReplayAsFast = 0;
// "1", "2", "5", "10", "20" or "max"; nothing for other text.
std::optional<int> ParseReplaySpeed(std::string_view text);

}  // namespace gps
