// Every recorded receiver file: loading, selection and decoding against simple references.

#include "corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cp1251.h"
#include "gga_fields.h"
#include "gps_file.h"
#include "reference_selection.h"
#include "selection.h"

namespace gps {
namespace {

namespace fs = std::filesystem;

class CorpusFile : public ::testing::TestWithParam<fs::path> {};

TEST_P(CorpusFile, LoadSelectAndDecode) {
  const fs::path& path = GetParam();
  auto bytes = test::ReadBytes(path);
  const std::size_t size = bytes.size();
  if (auto eot = std::find(bytes.begin(), bytes.end(), 0x1A); eot != bytes.end()) {
    bytes.erase(eot, bytes.end());
  }
  const std::size_t fits = std::min<std::size_t>(bytes.size(), kStoreSize);

  auto store = std::make_unique<CaptureStore>();
  const FileLoad load = LoadGpsFileInto(*store, path.string());
  ASSERT_FALSE(load.error.has_value()) << *load.error;
  EXPECT_EQ(store->WritePos, static_cast<int32_t>(fits) + 1);
  EXPECT_EQ(store->LineCount, std::count(bytes.begin(), bytes.begin() + fits, '\r'));
  // A full store counts the rest of the file from its size.
  EXPECT_EQ(load.leftOut, bytes.size() >= kStoreSize ? static_cast<int64_t>(size - fits) : 0);
  EXPECT_EQ(load.viewText, Cp1251ToUtf8({bytes.data(), fits}));

  const SelectionResult sel = SelectSentences(*store, test::kGpggaKey);
  std::vector<std::string> refItems;
  int32_t refCount = 0;
  for (const test::ReferenceSentence& r : test::ReferenceSelection({bytes.data(), fits})) {
    refItems.push_back(Cp1251ToUtf8(r.text));
    refCount += r.bytes;
  }
  EXPECT_EQ(sel.items, refItems);
  EXPECT_EQ(sel.byteCount, refCount);

  for (const std::string& item : sel.items) {
    std::vector<std::string> expected = test::ReferenceFields(item);
    const GgaFields g = DecodeGga(item);
    if (expected.size() >= kGgaRows) {
      expected.resize(kGgaRows);
      EXPECT_EQ(g.missingRow, -1) << item;
    } else {
      EXPECT_EQ(g.missingRow, static_cast<int>(expected.size())) << item;
    }
    EXPECT_EQ(g.fields, expected) << item;
  }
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
