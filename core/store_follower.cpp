// SPDX-License-Identifier: BSD-2-Clause
#include "core/store_follower.h"

#include <algorithm>

namespace gps {

StoreChange StoreFollower::Follow(const CaptureStore& store) {
  StoreChange change;
  if (store.Generation() != generation_) {
    change.fresh = true;
    generation_ = store.Generation();
    end_ = 0;
    loadedEnd_ = 0;
  }
  // Bytes dropped from the front before this reader saw them are gone for it too.
  const uint64_t from = std::max(end_, store.Begin());
  change.added = store.Bytes().subspan(static_cast<std::size_t>(from - store.Begin()));
  end_ = store.End();
  change.loadedEnd = store.LoadedEnd();
  change.loadedMoved = change.loadedEnd != loadedEnd_;
  loadedEnd_ = change.loadedEnd;
  return change;
}

void StoreFollower::CatchUp(const CaptureStore& store) {
  generation_ = store.Generation();
  end_ = store.End();
  loadedEnd_ = store.LoadedEnd();
}

}  // namespace gps
