#pragma once
// The graphics quality in force (platform/render.h: Graphics) and, for Auto, the measurement
// of the first seconds' drawing times that picks a level. It changes only what is drawn: the
// game's state never reads it, so a race's result is the same at every level.

#include <array>
#include <optional>

#include "platform/render.h"

namespace cd::engine {

/// Draws at High first, then steps down a level at a time until one draws within the budget
/// of a 60 Hz frame, or Low is reached.
class AutoQuality {
 public:
  /// Loading, the first shader compiles and a level's new buffers make its first frames slow
  /// whatever the machine.
  static constexpr int settleFrames = 30;
  static constexpr int measureFrames = 90;
  /// Seconds of drawing a level may take at the 95th percentile: a 60 Hz frame less what the
  /// game's own step and a noisy moment need.
  static constexpr float budgetSeconds = 0.015f;

  /// One frame's drawing seconds; frames that are not a positive number are left out.
  void frame(float seconds);
  /// The level being measured until one is chosen.
  GraphicsQuality trying() const { return trying_; }
  std::optional<GraphicsQuality> chosen() const { return chosen_; }
  /// The 95th-percentile drawing seconds measured at High, Medium and Low; 0 for a level not tried.
  float measured(GraphicsQuality level) const;

 private:
  GraphicsQuality trying_ = GraphicsQuality::High;
  int seen_ = 0;  ///< frames since trying_ began, settling included
  std::array<float, measureFrames> frames_{};
  std::array<float, 3> percentile95_{};  ///< by GraphicsQuality's value, Low..High
  std::optional<GraphicsQuality> chosen_;
};

/// The render system's once-a-frame call with the last frame's drawing seconds: feeds the Auto
/// measurement while it runs and logs the level it chooses, once.
void noteFrameTime(float seconds);

}  // namespace cd::engine
