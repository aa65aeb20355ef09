// SPDX-License-Identifier: BSD-2-Clause
#include "core/nmea_tables.h"

#include <array>
#include <cstdint>

namespace gps::nmea {
namespace {

// The three letters of a type as one number, so that finding a table takes no string compare.
constexpr uint32_t Key(std::string_view type) {
  return static_cast<uint32_t>(static_cast<uint8_t>(type[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(type[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(type[2])) << 16;
}

// A slot of 32 for each key by one multiplication: the decoder looks a table up for every
// sentence, and a search would stop at a different place for each type.
constexpr std::size_t kSlots = 32;

constexpr std::size_t Slot(uint32_t key, uint32_t factor) {
  return (key * factor) >> 27;
}

// A factor that gives every table's key a slot of its own (the first odd one that does,
// found once outside the build: a search takes more steps than compilers evaluate).
constexpr uint32_t kFactor = 36085;

constexpr bool Distinct() {
  std::array<bool, kSlots> taken{};
  for (const SentenceTable& t : tables::kTables) {
    bool& slot = taken[Slot(Key(t.type), kFactor)];
    if (slot) return false;
    slot = true;
  }
  return true;
}
static_assert(Distinct(), "two tables share a slot: find another factor");

struct Entry {
  uint32_t key = 0;  // 0: no table; no type has a zero key
  const SentenceTable* table = nullptr;
};

constexpr auto kEntries = [] {
  std::array<Entry, kSlots> entries{};
  for (const SentenceTable& t : tables::kTables) {
    entries[Slot(Key(t.type), kFactor)] = {Key(t.type), &t};
  }
  return entries;
}();

}  // namespace

const SentenceTable* FindTable(std::string_view type) {
  if (type.size() != 3) return nullptr;  // every type with a table has three letters
  const uint32_t key = Key(type);
  const Entry& e = kEntries[Slot(key, kFactor)];
  return e.key == key ? e.table : nullptr;
}

}  // namespace gps::nmea
