// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Where the capture reader gets its bytes: a receiver's serial port, or any other source of a
// receiver's text that reads the same way.

#include <cstdint>

namespace gps {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Reads up to n bytes into dest and sets generation to that of the source they came from.
  // Waits without a time limit for the first bytes after a silence; while bytes keep coming,
  // lets them queue up until about gatherMs after the read before, so they are taken in
  // batches, at most one a gathering while they come at line rate. Returns 0 only
  // when ended by CancelRead or by a change of the source. Called by one thread only.
  virtual int ReadGathering(uint8_t* dest, uint16_t n, int gatherMs, uint64_t& generation) = 0;

  // Makes the read under way return 0 at once, or, given while none is, the next one.
  virtual void CancelRead() = 0;

  // Raised with every change of the source: bytes read with an older generation came from a
  // source that is gone.
  virtual uint64_t Generation() const = 0;
};

}  // namespace gps
