#pragma once
// The size of an SDL window as the display server has it now. SDL keeps a record of its own,
// which misses a change no window manager carried out or reported: a switch to full screen
// where none is running leaves the window as it was while SDL records the screen's size, and
// the switch back keeps that record.

#include <optional>

struct SDL_Window;

namespace cd::engine {

struct ServerSize {
  int width = 0;
  int height = 0;
};

/// Asked of the X server for a window on one; nothing on any other video driver.
std::optional<ServerSize> windowServerSize(SDL_Window* window);

}  // namespace cd::engine
