/*
 * Collects three timings per frame from the engine's callbacks and sums them up as percentiles.
 * The constructor registers the object with the runtime and the destructor unregisters it, so the
 * runtime must outlive it. Each beginFrame() files the previous frame's drawing and resets the
 * counters.
 */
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
  // For 10 values, p 95 gives rank 10, the largest, and p 50 gives rank 5. The clamp lifts the
  // rank 0 of p 0 to 1.
  const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

FrameStats::FrameStats(engine::Runtime& runtime) : runtime_(runtime) {
  runtime_.addSubsystem(this);
  runtime_.setDrawTiming(this);
}

FrameStats::~FrameStats() {
  runtime_.setDrawTiming(nullptr);
  runtime_.removeSubsystem(this);
}

void FrameStats::beginFrame() {
  const auto now = std::chrono::steady_clock::now();
  if (begun_) frameMs_.push_back(std::chrono::duration<double, std::milli>(now - lastBegin_).count());
  // Filed a frame late because drawing may continue after endFrame().
  if (drew_) renderMs_.push_back(drawMs_);
  drawCpuMs_ = drawMs_ = 0.0;
  drew_ = false;
  lastBegin_ = now;
  begun_ = true;
  cpuAtBegin_ = threadCpuMs();
}

// Takes off only the drawing done so far; drawing after this call lies outside the measured span.
void FrameStats::endFrame() { gameMs_.push_back(threadCpuMs() - cpuAtBegin_ - drawCpuMs_); }

void FrameStats::drawBegan() {
  drawBegin_ = std::chrono::steady_clock::now();
  drawCpuAtBegin_ = threadCpuMs();
}

void FrameStats::drawEnded() {
  drawMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drawBegin_).count();
  drawCpuMs_ += threadCpuMs() - drawCpuAtBegin_;
  drew_ = true;
}

std::string FrameStats::report() const {
  std::string out = line("game CPU per frame:", gameMs_);
  std::vector<double> render = renderMs_;
  // No further beginFrame() has filed the last frame's drawing, so it is added to a copy here.
  if (drew_) render.push_back(drawMs_);
  out += render.empty() ? fmt::format("{:<22} none: a run without a window draws nothing\n", "render per frame:")
                        : line("render per frame:", render);
  return out + line("frame time:", frameMs_);
}

}  // namespace cd::app
