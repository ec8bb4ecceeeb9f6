#include "app/frame_stats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace cd::app {

namespace {

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

std::string line(const char* what, const std::vector<double>& ms) {
  return fmt::format("{:<22} p50 {:.2f} ms, p95 {:.2f} ms, p99 {:.2f} ms ({} frames)\n", what, percentile(ms, 50),
                     percentile(ms, 95), percentile(ms, 99), ms.size());
}

}  // namespace

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

FrameStats::FrameStats(engine::Runtime& runtime) : runtime_(runtime) { runtime_.addSubsystem(this); }

FrameStats::~FrameStats() { runtime_.removeSubsystem(this); }

void FrameStats::beginFrame() {
  const auto now = std::chrono::steady_clock::now();
  if (begun_) frameMs_.push_back(std::chrono::duration<double, std::milli>(now - lastBegin_).count());
  lastBegin_ = now;
  begun_ = true;
  cpuAtBegin_ = threadCpuMs();
}

void FrameStats::endFrame() { gameMs_.push_back(threadCpuMs() - cpuAtBegin_); }

std::string FrameStats::report() const {
  std::string out = line("game CPU per frame:", gameMs_);
  out += renderMs_.empty() ? fmt::format("{:<22} none: a run without a window draws nothing\n", "render per frame:")
                           : line("render per frame:", renderMs_);
  return out + line("frame time:", frameMs_);
}

}  // namespace cd::app
