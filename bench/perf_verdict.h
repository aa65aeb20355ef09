// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// One line per measured figure, in a form scripts/bench.sh collects:
//   TARGET  <figure>  <value>  <target>  holds|MISSED
//   FIGURE  <figure>  <value>  (reported, no target)

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace gps::bench {

inline std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

inline bool Verdict(std::string_view figure, const std::string& value, std::string_view target,
                    bool holds) {
  std::printf("TARGET  %-52.*s %-16s %-18.*s %s\n", static_cast<int>(figure.size()), figure.data(),
              value.c_str(), static_cast<int>(target.size()), target.data(),
              holds ? "holds" : "MISSED");
  std::fflush(stdout);
  return holds;
}

// The middle of the runs (the upper one of an even number); 0 for none.
inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

inline void Figure(std::string_view figure, const std::string& value) {
  std::printf("FIGURE  %-52.*s %s\n", static_cast<int>(figure.size()), figure.data(),
              value.c_str());
  std::fflush(stdout);
}

}  // namespace gps::bench
