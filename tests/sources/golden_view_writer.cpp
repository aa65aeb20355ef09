// SPDX-License-Identifier: BSD-2-Clause
// Writes the golden view of each recording given (<name>.golden beside it); used by
// scripts/update-golden.sh.

#include <cstdio>
#include <fstream>

#include "golden_view.h"

int main(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path recording = argv[i];
    std::ofstream out(gps::test::GoldenPathOf(recording), std::ios::binary | std::ios::trunc);
    out << gps::test::GoldenView(recording);
    if (!out.flush()) {
      std::fprintf(stderr, "cannot write the golden view of %s\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
