// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A recording of a given size for the benchmarks: a corpus recording (or given bytes)
// repeated, written piece by piece so that the benchmark never holds it (a spawned child's
// peak memory starts from its parent's pages), removed at the end.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "corpus.h"

namespace gps::bench {

class RepeatedRecording {
 public:
  RepeatedRecording(const std::string& name, std::size_t size)
      : RepeatedRecording(name, gps::test::ReadBytes(gps::test::CorpusDir() / "telit-he910.gps"),
                          size) {}
  // source repeated to size bytes.
  RepeatedRecording(const std::string& name, const std::vector<uint8_t>& source, std::size_t size)
      : path_(std::filesystem::temp_directory_path() / (name + "." + std::to_string(::getpid()))) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    for (std::size_t written = 0; written < size && !source.empty();) {
      const std::size_t take = std::min(source.size(), size - written);
      out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(take));
      written += take;
    }
  }
  ~RepeatedRecording() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  RepeatedRecording(const RepeatedRecording&) = delete;
  RepeatedRecording& operator=(const RepeatedRecording&) = delete;
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace gps::bench
