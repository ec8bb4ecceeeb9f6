#pragma once
// The graphics quality in force (platform/render.h: Graphics) and, for Auto, the measurement
// of the first seconds' frame times that picks a level. It changes only what is drawn: the
// game's state never reads it, so a race's result is the same at every level.

#include <optional>

#include "platform/render.h"

namespace cd::engine {

class AutoQuality {
 public:
  /// Loading and the first shader compiles make the first frames slow whatever the machine.
  static constexpr float settleSeconds = 0.5f;
  static constexpr float measureSeconds = 2.5f;

  /// The level a mean frame time affords: High at 45 frames a second or more, Medium at 28.
  static GraphicsQuality levelFor(float meanFrameSeconds);

  /// One frame's unscaled seconds; frames that are not a positive number are left out.
  void frame(float seconds);
  /// Once measureSeconds past the settling have been seen.
  std::optional<GraphicsQuality> chosen() const { return chosen_; }

 private:
  float settled_ = 0.0f;
  float measured_ = 0.0f;
  int frames_ = 0;
  std::optional<GraphicsQuality> chosen_;
};

/// The render system's once-a-frame call: feeds the Auto measurement while it runs.
void noteFrameTime(float seconds);

}  // namespace cd::engine
