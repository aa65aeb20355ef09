// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The one store of captured receiver bytes and its counters. While the port reader lives it
// stores into it on its own thread, and the UI thread reaches the store only through the
// reader's hold (PortReader::HoldStore, sources/port_reader.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace gps {

inline constexpr int32_t kStoreSize = 100000;
// Large enough that a receiver sending flat out is taken in a few reads.
inline constexpr std::size_t kRxBufSize = 4096;

// Positions are 1-based: the byte at position p lives in CaptureBuffer[p - 1].
// A reset only rewinds the counters; older bytes stay above WritePos until overwritten.
struct CaptureStore {
  std::array<uint8_t, kStoreSize> CaptureBuffer{};
  int32_t WritePos = 1;   // position of the next byte; one more than the bytes held
  int32_t LineCount = 0;  // line ends counted since the last reset
  // Receive buffer of the port reads; written only by the port reader.
  std::array<uint8_t, kRxBufSize> RxBuf{};

  uint8_t At(int32_t pos) const { return CaptureBuffer[static_cast<std::size_t>(pos - 1)]; }
  // WritePos is trusted only inside 1..kStoreSize + 1; outside it nothing is stored or read.
  bool Sane() const { return WritePos >= 1 && WritePos <= kStoreSize + 1; }
  int32_t Stored() const { return Sane() ? WritePos - 1 : 0; }
  int32_t FreeRoom() const { return Sane() ? kStoreSize - Stored() : 0; }
  bool Full() const { return FreeRoom() == 0; }
};

void Reset(CaptureStore& store);

// Stores b at WritePos and advances it. Returns false, writing nothing, when the store is full.
bool Append(CaptureStore& store, uint8_t b);

struct AppendResult {
  int32_t stored = 0;        // bytes that found room, taken from the front of the input
  int32_t lineEnds = 0;      // line-end bytes among the stored ones (LineCount rose by this)
  int32_t posAfterLast = 0;  // WritePos right after the last stored line end; 0 if none
};

// Appends as many bytes as fit, counting each lineEnd byte stored into LineCount.
AppendResult AppendCounting(CaptureStore& store, std::span<const uint8_t> bytes, uint8_t lineEnd);

// The program-wide store, zero-filled at start.
CaptureStore& ProgramStore();

}  // namespace gps
