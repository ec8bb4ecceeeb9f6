#pragma once
// The stretches of a frame spent drawing (the scene, the UI, keeping the frame for the
// screen), marked so that --stats can tell the game's own CPU time from the drawing's.

#include <chrono>

namespace cd::engine {

class DrawTiming {
 public:
  virtual ~DrawTiming() = default;
  virtual void drawBegan() = 0;
  virtual void drawEnded() = 0;
};

/// Marks the enclosing block as drawing for the current runtime's timing, when it has one and
/// draws (is not headless), and adds its wall-clock time to the frame's drawing seconds.
class DrawScope {
 public:
  DrawScope();
  ~DrawScope();
  DrawScope(const DrawScope&) = delete;
  DrawScope& operator=(const DrawScope&) = delete;

  /// Seconds spent in drawing scopes since the last call; 0 when nothing was drawn.
  static float takeDrawnSeconds();

 private:
  DrawTiming* timing_ = nullptr;
  bool draws_ = false;
  std::chrono::steady_clock::time_point begin_;
};

}  // namespace cd::engine
