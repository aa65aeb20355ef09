#include "nmea_tables.h"

namespace gps::nmea {
namespace {

// The three letters of a type as one number, so that finding a table takes no string compare.
constexpr uint32_t Key(std::string_view type) {
  return static_cast<uint32_t>(static_cast<uint8_t>(type[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(type[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(type[2])) << 16;
}

constexpr auto kKeys = [] {
  std::array<uint32_t, std::size(tables::kTables)> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = Key(tables::kTables[i].type);
  return keys;
}();

}  // namespace

const SentenceTable* FindTable(std::string_view type) {
  if (type.size() != 3) return nullptr;  // every type with a table has three letters
  const uint32_t key = Key(type);
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (kKeys[i] == key) return &tables::kTables[i];
  }
  return nullptr;
}

}  // namespace gps::nmea
