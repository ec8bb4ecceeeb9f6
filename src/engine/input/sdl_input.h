#pragma once
// Turns the window's SDL events into the engine's input: keys, the mouse as the primary
// pointer, fingers as touches (and not again as the mouse SDL makes of the first), game
// controllers (left stick steers, the triggers drive and brake, X the handbrake, Y the camera, the d-pad
// and A the focused menu button, B back, Start pause), Tab, Shift+Tab and Return for the
// focused menu button too (the arrows drive) and the accelerometer. The input state
// latches it all once a frame, as it does a script's.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "engine/input/state.h"

namespace cd::engine {

/// The game's key for an SDL key, if the game has one.
std::optional<Key> keyFromSdl(SDL_Keycode key);
/// The menu move a key press makes, if it makes one.
std::optional<MenuMove> menuMoveFromSdl(const SDL_Keysym& key);

class SdlInput {
 public:
  /// Stick readings this close to the centre count as centred.
  static constexpr float stickDeadZone = 0.2f;

  explicit SdlInput(InputState& input) : input_(input) {}

  /// The window in points (what mouse events use) and its drawable in pixels (what the
  /// game sees); they differ on high-density screens.
  void setWindowSize(int pointsWide, int pointsHigh, int pixelsWide, int pixelsHigh);

  /// Passes an input event on to the input state; false for an event that is not input.
  bool handle(const SDL_Event& event);
  /// A controller plugged in is known before it gives any input.
  void controllerAdded() { input_.controllerSeen(); }

 private:
  Vector2 pixelsFromPoints(float x, float y) const;
  Vector2 pixelsFromFinger(float x, float y) const;
  void controllerAxis(const SDL_ControllerAxisEvent& e);
  void controllerButton(const SDL_ControllerButtonEvent& e, bool pressed);
  void fingerEvent(const SDL_TouchFingerEvent& e);

  InputState& input_;
  float pointsWide_ = 1.0f, pointsHigh_ = 1.0f;
  float pixelsWide_ = 1.0f, pixelsHigh_ = 1.0f;
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
  int nextFingerId_ = 0;
  float throttle_ = 0.0f, brake_ = 0.0f;
};

}  // namespace cd::engine
