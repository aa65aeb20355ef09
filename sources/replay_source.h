// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A recording played back as a live receiver: the file's bytes, in order, nothing added or
// dropped, each handed to the reader when the replay schedule (core/replay_schedule) says it
// is due, at the speed chosen. The file is read in pieces as the replay needs them, so a file
// of any size starts at once and the memory used does not grow with it.
//
// The replay's clock runs only while the reader reads: a reader paused (Suspend) pauses the
// replay with it. Besides, the replay itself can be paused, stepped a second at a time ("Шаг"),
// sped up or slowed down while it plays, and looped.
//
// Threads: ReadGathering runs on the reader thread; every other method on the UI thread.

#include <cstdint>
#include <memory>
#include <string>

#include "sources/byte_source.h"

namespace gps {

struct ReplayState;

// Where a replay stands, for the window.
struct ReplayPosition {
  int64_t recordingUs = 0;  // recording time of the last byte handed over
  uint64_t delivered = 0;   // bytes handed over since the start (of this loop)
  uint64_t size = 0;        // of the file when opened
  unsigned notices = 0;     // ReplayNotice bits: where the times could not be followed
  int speed = 1;            // a factor, or kReplayAsFast
  bool paused = false;      // by Pause or Step, not by the reader
  bool loop = false;
  bool ended = false;      // every byte handed over, and no loop
  uint64_t readAhead = 0;  // bytes read from the file but not yet handed over
};

class ReplaySource : public ByteSource {
 public:
  // baud: the line speed for the bytes between timed sentences; speed: a factor of
  // ParseReplaySpeed.
  ReplaySource(std::string path, uint32_t baud, int speed);
  // No read may still be under way (the reader ends before its source).
  ~ReplaySource() override;
  ReplaySource(const ReplaySource&) = delete;
  ReplaySource& operator=(const ReplaySource&) = delete;

  const std::string& Path() const;

  // Opens the file afresh and plays it from the start; false, with errno in *error, when it
  // cannot be opened for reading (EINVAL: it is no regular file, which is never opened).
  bool Open(int* error = nullptr);
  void Close();
  bool IsOpen() const;

  void SetSpeed(int speed);
  void Pause();
  void Play();
  // Hands over the next second of the recording at once, then pauses.
  void Step();
  void SetLoop(bool on);
  ReplayPosition Position() const;

  // Hands over the bytes due by now, up to n, waiting for the first of them; while they keep
  // coming, lets them gather for gatherMs after the read before. Returns 0 only when ended
  // by CancelRead, a change of the source, a change of the replay (speed, pause, step), or
  // with no file open or at its end (then waiting for one of those first).
  int ReadGathering(uint8_t* dest, uint16_t n, int gatherMs, uint64_t& generation) override;
  void CancelRead() override;
  // Raised by every Open and Close.
  uint64_t Generation() const override;

 private:
  std::unique_ptr<ReplayState> s_;
};

}  // namespace gps
