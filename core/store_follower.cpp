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
    begin_ = 0;
    loadedEnd_ = 0;
  }
  change.begin = store.Begin();
  change.dropped = !change.fresh && change.begin > begin_;
  begin_ = change.begin;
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
  begin_ = store.Begin();
  loadedEnd_ = store.LoadedEnd();
}

}  // namespace gps
