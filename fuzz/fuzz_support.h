// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// What both fuzz targets share: a failing check that aborts, and a capture store that lies
// between two guard areas so that any byte read or written beside it is noticed.

#include <sanitizer/asan_interface.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/capture_store.h"

namespace gps::fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "property broken at %s:%d: %s\n", file, line, what);
  std::abort();
}

// Aborts (a finding for libFuzzer) when a property does not hold.
#define GPS_CHECK(cond) \
  ((cond) ? static_cast<void>(0) : ::gps::fuzz::Fail(#cond, __FILE__, __LINE__))

inline constexpr std::size_t kGuardSize = 4096;
inline constexpr uint8_t kCanary = 0xA5;

// The store with poisoned guard areas before and after it: AddressSanitizer reports any
// access to them at once, and the canary bytes catch anything that slips past it.
class GuardedStore {
 public:
  GuardedStore() {
    front_.fill(kCanary);
    back_.fill(kCanary);
    Poison(true);
  }
  ~GuardedStore() { Poison(false); }
  GuardedStore(const GuardedStore&) = delete;
  GuardedStore& operator=(const GuardedStore&) = delete;

  // Checks that nothing beside the store's bytes and counters has changed.
  void CheckGuards() {
    Poison(false);
    for (uint8_t b : front_) GPS_CHECK(b == kCanary);
    for (uint8_t b : back_) GPS_CHECK(b == kCanary);
    Poison(true);
  }

  CaptureStore& Store() { return store_; }

 private:
  void Poison(bool on) {
    if (on) {
      ASAN_POISON_MEMORY_REGION(front_.data(), front_.size());
      ASAN_POISON_MEMORY_REGION(back_.data(), back_.size());
    } else {
      ASAN_UNPOISON_MEMORY_REGION(front_.data(), front_.size());
      ASAN_UNPOISON_MEMORY_REGION(back_.data(), back_.size());
    }
  }

  // Declared in this order so that the guards lie right before and after the store.
  alignas(64) std::array<uint8_t, kGuardSize> front_;
  CaptureStore store_;
  std::array<uint8_t, kGuardSize> back_;
};

// One store for the whole run: allocating 100 KB per input would only slow the fuzzer down.
inline GuardedStore& TheGuardedStore() {
  static auto* g = new GuardedStore();
  return *g;
}

}  // namespace gps::fuzz
