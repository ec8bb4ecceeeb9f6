#pragma once
// A console reporter that also keeps each benchmark's time per iteration, so a program can
// print how one benchmark compares with another measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace cd::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      perIteration_[run.benchmark_name()] = {run.GetAdjustedRealTime(), benchmark::GetTimeUnitString(run.time_unit)};
    }
    ConsoleReporter::ReportRuns(runs);
  }

  /// Prints "what: measured T / baseline T = ratio (goal)" in the benchmarks' own time unit,
  /// when both ran (by full name); `goal` is said as given, e.g. "1.2x at most".
  void printRatio(const std::string& what, const std::string& measured, const std::string& baseline,
                  const std::string& goal) const {
    const auto m = perIteration_.find(measured);
    const auto b = perIteration_.find(baseline);
    if (m == perIteration_.end() || b == perIteration_.end() || b->second.time <= 0.0) return;
    std::printf("%s: %.1f %s / %.1f %s = %.2fx (goal: %s)\n", what.c_str(), m->second.time, m->second.unit,
                b->second.time, b->second.unit, m->second.time / b->second.time, goal.c_str());
  }

 private:
  struct Time {
    double time = 0.0;
    const char* unit = "";
  };
  std::map<std::string, Time> perIteration_;
};

}  // namespace cd::bench
