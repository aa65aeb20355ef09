// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A folder of the test's own under the system's temporary folder, made empty and removed with
// everything in it at the end, and files written into it byte for byte.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace gps::test {

class TempFolder {
 public:
  explicit TempFolder(const std::string& stem)
      : path_(std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // name in the folder, holding exactly bytes.
  std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path path = path_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace gps::test
