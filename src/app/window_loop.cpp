/*
 * Each pass checks the run's limits, handles the window's events, then steps the runtime once, by
 * the fixed step or by the time since the previous pass's step began.
 */
#include "app/window_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "engine/core/clock.h"

namespace cd::app {

namespace {
using Clock = std::chrono::steady_clock;
constexpr double maxFrameSeconds = 0.333;
}  // namespace

int runWindowLoop(const Options& o, engine::Runtime& runtime, engine::GameWindow& window, engine::AudioSystem& audio,
                  std::optional<float> fixedStep) {
  const auto frameBudget =
      o.fps ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / *o.fps))
            : Clock::duration::zero();
  auto last = Clock::now();
  for (std::int64_t frame = 0; !runtime.quitRequested(); ++frame) {
    if (o.frames && frame >= *o.frames) break;
    if (o.seconds && runtime.clock().unscaledTime() >= *o.seconds) break;
    const engine::WindowEvents events = window.pumpEvents();
    if (events.quit) break;
    if (events.focusLost) audio.setPaused(true);
    if (events.focusGained) audio.setPaused(false);
    if (events.resized) runtime.setScreen(window.width(), window.height(), window.dpi());

    const auto start = Clock::now();
    // Measured from start to start, so the sleep and the event handling count as part of the
    // frame's time.
    const double seconds = std::chrono::duration<double>(start - last).count();
    last = start;
    // The frame draws and swaps inside the step, when a display is over the window.
    runtime.step(fixedStep.value_or(static_cast<float>(std::min(seconds, maxFrameSeconds))));
    // Sleeps to a point in time, not for a length: at 50 fps a frame has 20 ms, so 8 ms of work
    // leaves 12 ms of sleep.
    if (o.fps) std::this_thread::sleep_until(start + frameBudget);
  }
  return 0;
}

}  // namespace cd::app
