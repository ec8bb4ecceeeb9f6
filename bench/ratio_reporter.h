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
      if (run.run_type == Run::RT_Iteration) perIteration_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  /// Prints "what: engine us / bullet us = ratio" with the goal, when both ran (by full name).
  void printRatio(const std::string& what, const std::string& engine, const std::string& bullet) const {
    const auto e = perIteration_.find(engine);
    const auto b = perIteration_.find(bullet);
    if (e == perIteration_.end() || b == perIteration_.end() || b->second <= 0.0) return;
    std::printf("%s: %.1f us / %.1f us = %.2fx (goal: 1.2x at most)\n", what.c_str(), e->second, b->second,
                e->second / b->second);
  }

 private:
  std::map<std::string, double> perIteration_;
};

}  // namespace cd::bench
