#pragma once
// --stats: what each frame cost, reported at exit as 50th, 95th and 99th percentiles. The
// game's own CPU time is the main thread's from the start to the end of the engine's frame;
// the render time is the window's drawing of it; the frame time runs from the start of one
// frame to the start of the next, with everything between (drawing, vsync, the --fps cap).

#include <chrono>
#include <string>
#include <vector>

#include "engine/runtime.h"

namespace cd::app {

/// The value at or below which p percent of values lie (nearest rank); 0 for none.
double percentile(std::vector<double> values, double p);

class FrameStats final : public engine::Subsystem {
 public:
  explicit FrameStats(engine::Runtime& runtime);
  ~FrameStats() override;
  FrameStats(const FrameStats&) = delete;
  FrameStats& operator=(const FrameStats&) = delete;

  void beginFrame() override;
  void endFrame() override;
  void addRender(double milliseconds) { renderMs_.push_back(milliseconds); }

  /// Three lines, milliseconds; a run without a window has no render line's numbers.
  std::string report() const;

 private:
  engine::Runtime& runtime_;
  std::vector<double> gameMs_, renderMs_, frameMs_;
  double cpuAtBegin_ = 0.0;
  std::chrono::steady_clock::time_point lastBegin_;
  bool begun_ = false;
};

}  // namespace cd::app
