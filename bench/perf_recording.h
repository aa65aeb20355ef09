// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The 100000-byte recording the suite loads and sends: a real receiver's output (telit-he910,
// CR LF line ends, 224 GGA sentences per 83 kB), repeated to fill the store exactly.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/capture_store.h"
#include "corpus.h"

namespace gps::bench {

inline std::vector<uint8_t> Recording() {
  const auto source = gps::test::ReadBytes(gps::test::CorpusDir() / "telit-he910.gps");
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(kStoreSize));
  while (bytes.size() < static_cast<std::size_t>(kStoreSize) && !source.empty()) {
    const std::size_t take =
        std::min(source.size(), static_cast<std::size_t>(kStoreSize) - bytes.size());
    bytes.insert(bytes.end(), source.begin(), source.begin() + static_cast<std::ptrdiff_t>(take));
  }
  return bytes;
}

// The recording without its line ends, repeated to fill the store: one 100000-byte line, as
// from a receiver at the wrong speed or one whose sentences run together.
inline std::vector<uint8_t> NoLineEndRecording() {
  std::vector<uint8_t> one = Recording();
  std::erase_if(one, [](uint8_t b) { return b == '\r' || b == '\n'; });
  std::vector<uint8_t> all;
  while (all.size() < static_cast<std::size_t>(kStoreSize) && !one.empty()) {
    all.insert(all.end(), one.begin(), one.end());
  }
  all.resize(static_cast<std::size_t>(kStoreSize));
  return all;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A file in the temporary folder, removed with this object.
class TempFile {
 public:
  TempFile(const std::string& name, const std::vector<uint8_t>& bytes)
      : path_(std::filesystem::temp_directory_path() / (name + "." + std::to_string(::getpid()))) {
    WriteFile(path_, bytes);
  }
  ~TempFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace gps::bench
