// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// How a reader of the capture store follows it: by the store's generation and capture offsets,
// never by its bytes. Each look tells what changed since the last one: a fresh capture, bytes
// stored, the end of a loaded file's bytes. Every reader that keeps something of the store (the
// raw view's text, the analysis window's copy, the pictures read from that copy) looks this way.

#include <cstdint>
#include <span>

#include "core/capture_store.h"

namespace gps {

struct StoreChange {
  // A fresh capture began since the last look: whatever the reader kept of the older one goes.
  bool fresh = false;
  // The bytes stored since the last look: the store's own, to be read under the hold.
  std::span<const uint8_t> added;
  // Bytes were dropped from the store's front since the last look (a capture that keeps the
  // newest bytes): a reader that keeps a copy of the store drops them too; begin is the
  // capture offset of the oldest byte held now.
  bool dropped = false;
  uint64_t begin = 0;
  // Where the loaded bytes end (see CaptureStore::LoadedEnd), and whether that moved.
  uint64_t loadedEnd = 0;
  bool loadedMoved = false;

  bool Any() const { return fresh || dropped || !added.empty() || loadedMoved; }
};

class StoreFollower {
 public:
  // What changed since the last look; the first look finds a fresh capture. Run under the
  // reader's hold.
  StoreChange Follow(const CaptureStore& store);
  // Takes everything the store holds now as seen, without reading it.
  void CatchUp(const CaptureStore& store);

 private:
  uint64_t generation_ = 0;  // no store has generation 0
  uint64_t end_ = 0;         // capture offset up to which bytes were taken
  uint64_t begin_ = 0;       // the store's oldest byte at the last look
  uint64_t loadedEnd_ = 0;
};

}  // namespace gps
