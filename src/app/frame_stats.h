#pragma once
// --stats: what each frame cost, reported at exit as 50th, 95th and 99th percentiles. The
// game's own CPU time is the main thread's from the start to the end of the engine's frame,
// less its drawing; the render time is that drawing (the scene, the UI, keeping the frame),
// by the clock; the frame time runs from the start of one frame to the start of the next,
// with everything between (drawing, the swap, vsync, the --fps cap).

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/render/draw_timing.h"

namespace cd::app {

/// The value at or below which p percent of values lie (nearest rank); 0 for none.
double percentile(std::vector<double> values, double p);

class FrameStats final : public engine::Subsystem, public engine::DrawTiming {
 public:
  explicit FrameStats(engine::Runtime& runtime);
  ~FrameStats() override;
  FrameStats(const FrameStats&) = delete;
  FrameStats& operator=(const FrameStats&) = delete;

  void beginFrame() override;
  void endFrame() override;
  void drawBegan() override;
  void drawEnded() override;

  /// Three lines, milliseconds; a run that draws nothing has no render line's numbers.
  std::string report() const;

 private:
  engine::Runtime& runtime_;
  std::vector<double> gameMs_, renderMs_, frameMs_;
  double cpuAtBegin_ = 0.0;
  std::chrono::steady_clock::time_point lastBegin_;
  bool begun_ = false;
  // This frame's drawing so far; the frame's last stretch may come after its endFrame.
  double drawCpuMs_ = 0.0, drawMs_ = 0.0, drawCpuAtBegin_ = 0.0;
  std::chrono::steady_clock::time_point drawBegin_;
  bool drew_ = false;
};

}  // namespace cd::app
