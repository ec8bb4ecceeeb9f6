#pragma once
// Plays the game in the window: frames at the OS clock's pace (each capped at 0.333 s, as
// the engine caps them), vsync and --fps pacing them, the audio paused while the window is
// out of focus, until the window closes, the game quits or --frames / --seconds run out.

#include <optional>

#include "app/command_line.h"
#include "engine/audio/system.h"
#include "engine/core/runtime.h"
#include "engine/input/game_window.h"

namespace cd::app {

/// Returns the exit code. A fixed step replaces the OS clock's frame times: tests play the
/// window through it at a pace of their own.
int runWindowLoop(const Options& options, engine::Runtime& runtime, engine::GameWindow& window,
                  engine::AudioSystem& audio, std::optional<float> fixedStep = std::nullopt);

}  // namespace cd::app
