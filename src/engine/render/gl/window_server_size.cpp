/*
 * Reads a window's current size straight from the X server through the native handles SDL exposes,
 * and gives nothing if any step on the way fails.
 */
#include "engine/render/gl/window_server_size.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <string_view>

namespace cd::engine {

std::optional<ServerSize> windowServerSize(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!window || !driver || std::string_view(driver) != "x11") return std::nullopt;
  SDL_SysWMinfo info;
  // SDL checks this version to know the struct's layout, so it must be set before the query.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) return std::nullopt;
  return ServerSize{attributes.width, attributes.height};
#else
  (void)window;
  return std::nullopt;
#endif
}

}  // namespace cd::engine
