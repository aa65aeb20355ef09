// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Keeps the time per iteration and the counters of each benchmark while the console shows the
// runs as usual. With repetitions the medians are kept, otherwise the single run.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace gps::bench {

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  // Plain text: the bench script picks lines out of this output.
  CollectingReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) {
        failed_ = true;
        continue;
      }
      const double seconds =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") {
          medians_[name] = seconds;
          for (const auto& [counter, value] : run.counters) medianCounters_[name][counter] = value;
        }
      } else {
        singles_[name] = seconds;
        for (const auto& [counter, value] : run.counters) singleCounters_[name][counter] = value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Seconds per iteration, or a negative value when the benchmark did not run.
  double Seconds(const std::string& name) const {
    if (const auto it = medians_.find(name); it != medians_.end()) return it->second;
    if (const auto it = singles_.find(name); it != singles_.end()) return it->second;
    return -1.0;
  }
  // A counter the benchmark set, or a negative value when it did not run.
  double Counter(const std::string& name, const std::string& counter) const {
    for (const auto* kept : {&medianCounters_, &singleCounters_}) {
      const auto it = kept->find(name);
      if (it == kept->end()) continue;
      const auto c = it->second.find(counter);
      if (c != it->second.end()) return c->second;
    }
    return -1.0;
  }
  bool AnyFailed() const { return failed_; }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, double> singles_;
  std::map<std::string, std::map<std::string, double>> medianCounters_;
  std::map<std::string, std::map<std::string, double>> singleCounters_;
  bool failed_ = false;
};

// Runs the benchmarks named on the command line (all by default) and collects their times.
// Returns false when the command line holds arguments it does not know.
inline bool RunBenchmarks(int* argc, char** argv, CollectingReporter& results) {
  benchmark::Initialize(argc, argv);
  if (benchmark::ReportUnrecognizedArguments(*argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks(&results);
  benchmark::Shutdown();
  return true;
}

}  // namespace gps::bench
