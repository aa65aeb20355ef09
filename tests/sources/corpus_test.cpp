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
#include "selection.h"

namespace gps {
namespace {

namespace fs = std::filesystem;

struct Reference {
  std::vector<std::string> items;
  int32_t count = 0;
};

// The selection written another way: find the key, take everything through the next LF.
Reference ReferenceSelection(std::string_view s) {
  Reference r;
  std::size_t pos = 0;
  while ((pos = s.find("$GPGGA", pos)) != std::string_view::npos) {
    const std::size_t lf = s.find('\n', pos);
    const std::size_t end = lf == std::string_view::npos ? s.size() : lf + 1;
    std::string_view item = s.substr(pos + 1, end - pos - 1);
    item = item.substr(0, item.find('\0'));
    r.items.push_back(Cp1251ToUtf8({reinterpret_cast<const uint8_t*>(item.data()), item.size()}));
    r.count += static_cast<int32_t>(end - pos);
    pos = end;
  }
  return r;
}

// The field split written another way: unify line ends, then cut at every line end.
std::vector<std::string> ReferenceFields(std::string item) {
  std::string t;
  for (std::size_t i = 0; i < item.size(); ++i) {
    if (item[i] == '\r' && i + 1 < item.size() && item[i + 1] == '\n') continue;
    t += (item[i] == ',' || item[i] == '\r') ? '\n' : item[i];
  }
  if (!t.empty() && t.back() == '\n') t.pop_back();
  std::vector<std::string> out;
  if (item.empty()) return out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= t.size(); ++i) {
    if (i == t.size() || t[i] == '\n') {
      out.push_back(t.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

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

  const SelectionResult sel = SelectSentences(*store, kSelectionKey);
  const Reference ref = ReferenceSelection({reinterpret_cast<const char*>(bytes.data()), fits});
  EXPECT_EQ(sel.items, ref.items);
  EXPECT_EQ(sel.byteCount, ref.count);

  for (const std::string& item : sel.items) {
    std::vector<std::string> expected = ReferenceFields(item);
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
    EXPECT_EQ(SelectSentences(*store, kSelectionKey).items.size(), n) << name;
  }
}

}  // namespace
}  // namespace gps
