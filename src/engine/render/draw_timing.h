#pragma once
// The stretches of a frame spent drawing (the scene, the UI, keeping the frame for the
// screen), marked so that --stats can tell the game's own CPU time from the drawing's.

namespace cd::engine {

class DrawTiming {
 public:
  virtual ~DrawTiming() = default;
  virtual void drawBegan() = 0;
  virtual void drawEnded() = 0;
};

/// Marks the enclosing block as drawing for the current runtime's timing, when it has one and
/// draws (is not headless).
class DrawScope {
 public:
  DrawScope();
  ~DrawScope();
  DrawScope(const DrawScope&) = delete;
  DrawScope& operator=(const DrawScope&) = delete;

 private:
  DrawTiming* timing_ = nullptr;
};

}  // namespace cd::engine
