// SPDX-License-Identifier: BSD-2-Clause
// Every recorded receiver file against its decoded view (<name>.decoded beside it): what the
// analysis window shows of each of its sentences. scripts/update-golden.sh writes the files
// anew; a change of the decoder then shows as their diff.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "corpus.h"
#include "decoded_view.h"

namespace gps {
namespace {

namespace fs = std::filesystem;

class CorpusDecoded : public ::testing::TestWithParam<fs::path> {};

TEST_P(CorpusDecoded, DecodesWhatItsDecodedFileSays) {
  const fs::path decoded = test::DecodedPathOf(GetParam());
  ASSERT_TRUE(fs::exists(decoded)) << decoded << " is missing: run scripts/update-golden.sh";
  std::ifstream in(decoded, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(test::DecodedView(GetParam()), text.str())
      << "the decoding of " << GetParam().filename() << " changed; if that is intended, run "
      << "scripts/update-golden.sh and review the diff";
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusDecoded, ::testing::ValuesIn(test::CorpusFiles()),
                         [](const auto& p) { return test::CorpusName(p.param); });

}  // namespace
}  // namespace gps
