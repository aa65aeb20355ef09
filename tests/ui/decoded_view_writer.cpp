// SPDX-License-Identifier: BSD-2-Clause
// Writes what the analysis window shows of each recording given (<name>.decoded beside it);
// used by scripts/update-golden.sh.

#include <cstdio>
#include <fstream>

#include "decoded_view.h"

int main(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path recording = argv[i];
    std::ofstream out(gps::test::DecodedPathOf(recording), std::ios::binary | std::ios::trunc);
    out << gps::test::DecodedView(recording);
    if (!out.flush()) {
      std::fprintf(stderr, "cannot write the decoded view of %s\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
