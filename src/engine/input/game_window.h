#pragma once
// The window a game is played in: its GL context, its events, the game controllers and the
// accelerometer. Input events go to the input state; the window's own (closing, focus, a
// new size, F11 for full screen) come back to the loop that runs the frames.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/state.h"
#include "engine/render/gl/context.h"

namespace cd::engine {

class SdlInput;

struct WindowEvents {
  bool quit = false;
  bool focusLost = false;
  bool focusGained = false;
  bool resized = false;
};

class GameWindow {
 public:
  /// A window 1280x720 points large (or the whole screen), vsync on; nullptr with error set
  /// to one line when there is no display to open it on.
  static std::unique_ptr<GameWindow> open(bool fullscreen, std::string& error);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  /// Where input events go from now on.
  void attachInput(InputState& input);
  /// Takes every event waiting, passing input on to the attached input state.
  WindowEvents pumpEvents();

  /// Back from full screen, the window takes the size it had before (1280x720 if it started there).
  void toggleFullscreen();
  bool fullscreen() const;
  /// The drawable in pixels and the display's dots per inch (0 when it reports none).
  int width() const { return context_->drawableWidth(); }
  int height() const { return context_->drawableHeight(); }
  float dpi() const;

  /// What the renderer and the UI draw into; the display over it swaps once a frame.
  GlContext& context() { return *context_; }

 private:
  explicit GameWindow(std::unique_ptr<GlContext> context);
  void openDevices();
  void updateInputSize();

  std::unique_ptr<GlContext> context_;
  std::unique_ptr<SdlInput> input_;
  std::vector<void*> controllers_;                                                         // SDL_GameController*
  void* accelerometer_ = nullptr;                                                          // SDL_Sensor*
  std::pair<int, int> windowedSize_{GlContextOptions{}.width, GlContextOptions{}.height};  ///< points
};

}  // namespace cd::engine
