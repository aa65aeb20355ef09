// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The one store of captured receiver bytes and its counters. While the port reader lives it
// stores into it on its own thread, and the UI thread reaches the store only through the
// reader's hold (PortReader::HoldStore, sources/port_reader.h).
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
  // were dropped from the front; while a full store takes no more, none are).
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
