// SPDX-License-Identifier: BSD-2-Clause
// Every recorded receiver file against its golden view (<name>.golden beside it): what the
// window shows after loading it. scripts/update-golden.sh writes the golden files anew; a
// change of behaviour then shows as their diff.

#include "corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/selection.h"
#include "golden_view.h"
#include "sources/gps_file.h"

namespace gps {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CorpusFile : public ::testing::TestWithParam<fs::path> {};

TEST_P(CorpusFile, ShowsWhatItsGoldenFileSays) {
  const fs::path golden = test::GoldenPathOf(GetParam());
  ASSERT_TRUE(fs::exists(golden)) << golden << " is missing: run scripts/update-golden.sh";
  EXPECT_EQ(test::GoldenView(GetParam()), ReadText(golden))
      << "the view of " << GetParam().filename() << " changed; if that is intended, run "
      << "scripts/update-golden.sh and review the diff";
}

// The load itself, which the golden text shows only through the counters: the stored bytes are
// the file's up to the first 0x1A, as much as the store takes, and the view text is theirs.
TEST_P(CorpusFile, StoresTheFileUpToTheStoreSize) {
  auto bytes = test::ReadBytes(GetParam());
  const std::size_t size = bytes.size();
  if (auto eot = std::find(bytes.begin(), bytes.end(), 0x1A); eot != bytes.end()) {
    bytes.erase(eot, bytes.end());
  }
  const std::size_t fits = std::min<std::size_t>(bytes.size(), kStoreSize);
  auto store = std::make_unique<CaptureStore>();
  const FileLoad load = LoadGpsFileInto(*store, GetParam().string());
  ASSERT_FALSE(load.error.has_value()) << *load.error;
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(fits),
                         store->Bytes().begin()));
  EXPECT_EQ(store->Size(), static_cast<int32_t>(fits));
  // A full store counts the rest of the file from its size.
  EXPECT_EQ(load.leftOut, bytes.size() >= kStoreSize ? static_cast<int64_t>(size - fits) : 0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusFile, ::testing::ValuesIn(test::CorpusFiles()),
                         [](const auto& p) { return test::CorpusName(p.param); });

TEST(Corpus, ManyGgaFilesGiveTheirKnownCounts) {
  // Counts read off the recordings with grep -c '^\$GPGGA'.
  const std::pair<const char*, std::size_t> known[] = {{"hemi.gps", 215}, {"telit-he910.gps", 224}};
  for (const auto& [name, n] : known) {
    auto store = std::make_unique<CaptureStore>();
    LoadGpsFileInto(*store, (test::CorpusDir() / name).string());
    EXPECT_EQ(SelectSentences(*store, test::kGpggaKey).items.size(), n) << name;
  }
}

}  // namespace
}  // namespace gps
