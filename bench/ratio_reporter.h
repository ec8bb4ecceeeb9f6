#pragma once
// The display reporter of a benchmark program that also keeps each benchmark's time per
// iteration, so the program can print how one benchmark compares with another measured in
// the same run. It shows the runs as the library's own flags ask (--benchmark_format,
// --benchmark_color, --benchmark_counters_tabular, or their environment variables), since a
// program that hands the library a reporter of its own gets no reporter made from them.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cd::bench {

class RatioReporter : public benchmark::BenchmarkReporter {
 public:
  /// Reads the flags from the command line as given, before benchmark::Initialize takes them.
  RatioReporter(int argc, char** argv) {
    const std::string format = flag(argc, argv, "benchmark_format", "console");
    console_ = format != "json" && format != "csv";
    if (format == "json") {
      shown_ = std::make_unique<benchmark::JSONReporter>();
    } else if (format == "csv") {
      // The library still offers CSV for its flag, while marking the class for removal.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
      shown_ = std::make_unique<benchmark::CSVReporter>();
#pragma GCC diagnostic pop
    } else {
      const std::string color = flag(argc, argv, "benchmark_color", "auto");
      const bool colored = color == "true" || color == "yes" || color == "force" ||
                           (color == "auto" && isatty(STDOUT_FILENO) && std::string_view(term()) != "dumb");
      const std::string tabular = flag(argc, argv, "benchmark_counters_tabular", "false");
      const bool table = tabular == "true" || tabular == "yes" || tabular == "1";
      shown_ = std::make_unique<benchmark::ConsoleReporter>(static_cast<benchmark::ConsoleReporter::OutputOptions>(
          (colored ? benchmark::ConsoleReporter::OO_Color : 0) | (table ? benchmark::ConsoleReporter::OO_Tabular : 0)));
    }
  }

  bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      perIteration_[run.benchmark_name()] = {run.GetAdjustedRealTime(), benchmark::GetTimeUnitString(run.time_unit)};
    }
    shown_->ReportRuns(runs);
  }
  void Finalize() override { shown_->Finalize(); }

  /// Prints "what: measured T / baseline T = ratio (goal)" in the benchmarks' own time unit,
  /// when both ran (by full name); `goal` is said as given, e.g. "1.2x at most". Beside the
  /// console's table it goes to standard output; beside JSON or CSV to standard error, so
  /// that what a tool reads stays whole.
  void printRatio(const std::string& what, const std::string& measured, const std::string& baseline,
                  const std::string& goal) const {
    const auto m = perIteration_.find(measured);
    const auto b = perIteration_.find(baseline);
    if (m == perIteration_.end() || b == perIteration_.end() || b->second.time <= 0.0) return;
    std::fprintf(console_ ? stdout : stderr, "%s: %.1f %s / %.1f %s = %.2fx (goal: %s)\n", what.c_str(),
                 m->second.time, m->second.unit, b->second.time, b->second.unit, m->second.time / b->second.time,
                 goal.c_str());
  }

 private:
  struct Time {
    double time = 0.0;
    const char* unit = "";
  };

  /// `--NAME=VALUE` (the last given), else the environment's NAME in capitals, else `fallback`.
  static std::string flag(int argc, char** argv, const std::string& name, const std::string& fallback) {
    std::string value;
    const std::string prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i) {
      const std::string_view arg(argv[i]);
      if (arg.substr(0, prefix.size()) == prefix) value = arg.substr(prefix.size());
    }
    if (!value.empty()) return value;
    std::string variable;
    for (char c : name) variable += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const char* set = std::getenv(variable.c_str());
    return set && *set ? set : fallback;
  }
  static const char* term() {
    const char* t = std::getenv("TERM");
    return t ? t : "dumb";
  }

  std::unique_ptr<benchmark::BenchmarkReporter> shown_;
  bool console_ = true;
  std::map<std::string, Time> perIteration_;
};

}  // namespace cd::bench
