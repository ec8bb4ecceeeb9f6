#pragma once
// Writes the input a run is given as the script lines that give it again: a frame's lines
// joined with `and`, the frame time whenever it changes, and frames without input counted
// together. A run played by hand thus replays headless to the same state.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace cd::engine {

enum class MenuMove;

class InputRecorder {
 public:
  /// sink receives each finished line, without its newline.
  explicit InputRecorder(std::function<void(const std::string&)> sink);

  void key(Key key, bool down);
  /// Buttons the input state does not know leave no line.
  void pointerDown(Vector2 pixels, int button);
  void pointerMove(Vector2 pixels);
  void pointerUp(Vector2 pixels, int button);
  void scroll(float notches);
  void touch(int fingerId, TouchPhase phase, Vector2 pixels);
  void axis(std::string_view name, float value);
  void acceleration(Vector3 g);
  void menu(MenuMove move);
  void bind(DrivingAction action, Key key);
  void touchScreen();
  /// Clicks and slider moves queued by object name, delivered in the frame they were queued for.
  void click(std::string_view objectName);
  void slider(std::string_view objectName, float value);

  /// The frame latches what was given since the last one, and runs for unscaledDelta seconds.
  void frame(float unscaledDelta);
  /// Writes the frames without input not yet counted; input no frame latched is left out.
  void finish();
  /// Writes the frames without input not yet counted and goes on: what follows starts a new line.
  void flushIdleFrames() { writeIdleFrames(); }

  /// The shortest text that a script reads back as the same float.
  static std::string floatText(float value);

 private:
  void give(std::string line);
  void pointer(const char* phase, Vector2 pixels, int button);
  void writeIdleFrames();

  std::function<void(const std::string&)> sink_;
  std::vector<std::string> frameLines_;
  std::int64_t idleFrames_ = 0;
  float dt_ = 0.0f;
  bool dtWritten_ = false;
};

}  // namespace cd::engine
