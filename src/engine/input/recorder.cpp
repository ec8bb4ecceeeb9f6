/*
 * Turns each input call into a line of script text and holds it until frame() passes the gathered
 * lines to the sink. Frames without lines are only counted, and that count is written before
 * whatever has to come after it: a new frame time, a frame with input, or the end of the
 * recording. The sink thus gets its lines in the order the frames passed, and a caller has to give
 * a frame's input before calling frame() for it.
 */
#include "engine/input/recorder.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/input/script_commands.h"
#include "engine/input/state.h"

namespace cd::engine {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

/// The name as a script reads it back: as it is where that is safe, else in double quotes.
/// A name that may span words (an axis's) needs quotes only at its ends or for a comment.
std::string nameText(std::string_view name, bool oneWord) {
  // An empty name would vanish from the line, so it is written as a pair of quotes.
  bool plain = !name.empty() && !isSpace(name.front()) && !isSpace(name.back());
  for (std::size_t i = 0; plain && i < name.size(); ++i) {
    const char c = name[i];
    const bool wordStart = i == 0 || isSpace(name[i - 1]);
    // With oneWord false, Steer Left stays bare and so does Steer#2, but Steer #2 is quoted
    // because its # starts a word.
    if (c == '"' || (wordStart && c == '#') || (oneWord && isSpace(c))) plain = false;
  }
  if (plain) return std::string(name);
  std::string quoted = "\"";
  for (char c : name) {
    // Escapes are added only inside quotes: a bare name with a backslash in it goes out unchanged.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

// The primary button gives no word, as the script's button argument is optional; null means the
// button cannot be written.
const char* buttonWord(int button) {
  switch (button) {
    case Input::primaryButton: return "";
    case Input::secondaryButton: return " right";
    case Input::middleButton: return " middle";
    default: return nullptr;
  }
}

const char* phaseWord(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: break;
  }
  return "cancelled";
}

/// The command's name and the space after it.
std::string command(ScriptOp op) { return std::string(scriptCommand(op).name) + ' '; }

std::string pointText(Vector2 p) { return InputRecorder::floatText(p.x) + " " + InputRecorder::floatText(p.y); }

}  // namespace

InputRecorder::InputRecorder(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}

std::string InputRecorder::floatText(float value) {
  char buffer[64];
  // The shortest text of a float or a double takes at most 24 characters, so the buffer cannot run
  // out.
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  // Scripts read numbers as doubles, refuse those beyond the float range and narrow the
  // rest; the float's shortest text may fall outside or round to a neighbour that way, the
  // double's shortest text of the same value never does.
  double back = 0;
  std::from_chars(buffer, end, back);
  // The largest float shows the first case: its shortest text, 3.4028235e+38, read as a double
  // lies above the float limit of about 3.40282347e+38, so the double's longer text is written
  // instead.
  if (std::fabs(back) > static_cast<double>(std::numeric_limits<float>::max()) || static_cast<float>(back) != value)
    end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value)).ptr;
  return std::string(buffer, end);
}

void InputRecorder::give(std::string line) { frameLines_.push_back(std::move(line)); }

void InputRecorder::key(Key key, bool down) {
  give(command(ScriptOp::Key) + (down ? "down " : "up ") + std::string(keyName(key)));
}

void InputRecorder::pointer(const char* phase, Vector2 pixels, int button) {
  const char* word = buttonWord(button);
  if (!word) return;
  give(command(ScriptOp::Pointer) + phase + " " + pointText(pixels) + word);
}

void InputRecorder::pointerDown(Vector2 pixels, int button) { pointer("down", pixels, button); }
void InputRecorder::pointerMove(Vector2 pixels) { give(command(ScriptOp::Pointer) + "move " + pointText(pixels)); }
void InputRecorder::pointerUp(Vector2 pixels, int button) { pointer("up", pixels, button); }
void InputRecorder::scroll(float notches) { give(command(ScriptOp::Scroll) + floatText(notches)); }

void InputRecorder::touch(int fingerId, TouchPhase phase, Vector2 pixels) {
  give(command(ScriptOp::Touch) + phaseWord(phase) + " " + std::to_string(fingerId) + " " + pointText(pixels));
}

void InputRecorder::axis(std::string_view name, float value) {
  // The value stands last, so that a name of several unquoted words ends where the number begins.
  give(command(ScriptOp::Axis) + nameText(name, false) + " " + floatText(value));
}

void InputRecorder::acceleration(Vector3 g) {
  give(command(ScriptOp::Accel) + floatText(g.x) + " " + floatText(g.y) + " " + floatText(g.z));
}

void InputRecorder::menu(MenuMove move) { give(command(ScriptOp::Menu) + std::string(menuMoveName(move))); }

void InputRecorder::touchScreen() { give(std::string(scriptCommand(ScriptOp::TouchScreen).name)); }

void InputRecorder::bind(DrivingAction action, Key key) {
  give(command(ScriptOp::Bind) + std::string(drivingActionName(action)) + " " + std::string(keyName(key)));
}

void InputRecorder::click(std::string_view objectName) { give(command(ScriptOp::Click) + nameText(objectName, true)); }

void InputRecorder::slider(std::string_view objectName, float value) {
  give(command(ScriptOp::Slider) + nameText(objectName, true) + " " + floatText(value));
}

void InputRecorder::writeIdleFrames() {
  if (idleFrames_ == 0) return;
  sink_(command(ScriptOp::Frames) + std::to_string(idleFrames_));
  idleFrames_ = 0;
}

void InputRecorder::frame(float unscaledDelta) {
  // The first frame writes its time even if that equals dt_'s initial 0. Idle frames counted so
  // far ran at the old time and must go out before the new one: two idle frames at 0.02 and one at
  // 0.05, then finish(), give dt 0.02, frames 2, dt 0.05, frames 1.
  if (!dtWritten_ || unscaledDelta != dt_) {
    writeIdleFrames();
    sink_(command(ScriptOp::Dt) + floatText(unscaledDelta));
    dt_ = unscaledDelta;
    dtWritten_ = true;
  }
  if (frameLines_.empty()) {
    ++idleFrames_;
    return;
  }
  // An input line runs a frame itself, so this frame is not added to the idle count.
  writeIdleFrames();
  for (std::size_t i = 0; i < frameLines_.size(); ++i)
    sink_(i == 0 ? frameLines_[i] : std::string(scriptJoinWord) + " " + frameLines_[i]);
  frameLines_.clear();
}

void InputRecorder::finish() {
  writeIdleFrames();
  frameLines_.clear();
}

}  // namespace cd::engine
