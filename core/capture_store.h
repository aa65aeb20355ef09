// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The one store of captured receiver bytes and its counters. While the capture reader lives it
// stores into it on its own thread, and the UI thread reaches the store only through the
// reader's hold (CaptureReader::HoldStore, sources/capture_reader.h).
//
// Every reader follows the store by its counters, never by its bytes (see StoreFollower): a
// generation that changes with each fresh capture, the capture offset where the bytes end (a
// running count of the bytes stored since the capture began) and where the bytes a loaded file
// put there end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace gps {

inline constexpr int32_t kStoreSize = 100000;
// What AppendKeepingNewest drops at least, when it drops.
inline constexpr int32_t kStoreDropAtLeast = kStoreSize / 10;

struct AppendResult {
  int32_t stored = 0;    // bytes that found room, taken from the front of the input
  int32_t lineEnds = 0;  // line-end bytes among the stored ones (LineCount rose by this)
  // The store's size right after the last stored line end; 0 if none was stored.
  int32_t sizeAtLastLineEnd = 0;
};

class CaptureStore {
 public:
  // Appends as many bytes as fit, counting each lineEnd byte stored into LineCount.
  AppendResult Append(std::span<const uint8_t> bytes, uint8_t lineEnd);
  // Appends every byte, as a capture that does not stop at a full store: when they do not fit,
  // the oldest whole lines go first (up to and including a lineEnd byte), at least a tenth of
  // the store at a time, so that the store holds the newest 90000 to 100000 bytes and its
  // readers rebuild what they show of it about once for every 10000 bytes, not for every
  // batch. Where no line ends near enough (text without line ends), exactly that much goes.
  // Every lineEnd byte counts into LineCount, kept or not.
  AppendResult AppendKeepingNewest(std::span<const uint8_t> bytes, uint8_t lineEnd);
  // A fresh capture: no bytes, no lines, a new generation. The older bytes are not cleared;
  // nothing reads them again.
  void StartFresh();
  // The bytes held so far are a loaded file's: whole, their last sentence ended by the file's
  // end; live bytes after them may still be arriving.
  void MarkLoaded() { loadedEnd_ = End(); }

  // The bytes held, oldest first.
  std::span<const uint8_t> Bytes() const { return std::span(bytes_).first(Size()); }
  int32_t Size() const { return size_; }
  int32_t LineCount() const { return lineCount_; }  // line ends since the capture began
  int32_t FreeRoom() const { return kStoreSize - size_; }
  bool Full() const { return size_ == kStoreSize; }

  // Changes with every fresh capture; the program's first capture has generation 1.
  uint64_t Generation() const { return generation_; }
  // Capture offsets count bytes from the start of the capture. End: one past the newest byte
  // (the bytes stored since the capture began); Begin: the oldest byte held (bytes before it
  // were dropped from the front by AppendKeepingNewest; while a full store takes no more, none
  // are).
  uint64_t End() const { return received_; }
  uint64_t Begin() const { return received_ - static_cast<uint64_t>(size_); }
  // Where the bytes a loaded file put there end; 0 when no file was loaded into the capture.
  uint64_t LoadedEnd() const { return loadedEnd_; }

 private:
  std::array<uint8_t, kStoreSize> bytes_{};
  int32_t size_ = 0;
  int32_t lineCount_ = 0;
  uint64_t generation_ = 1;
  uint64_t received_ = 0;
  uint64_t loadedEnd_ = 0;
};

// The program-wide store, zero-filled at start.
CaptureStore& ProgramStore();

}  // namespace gps
