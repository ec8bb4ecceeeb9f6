#pragma once
// The commands of the script language, in one table. The parser reads a line by its
// command's entry, the runner gives a frame to each input command, the recorder writes its
// lines under these names, and the fuzzer's dictionary holds every word the table names;
// tests/app/script_commands_test.cpp fails when one of them goes its own way.

#include <cstddef>
#include <string_view>
#include <vector>

namespace cd::engine {

enum class ScriptOp {
  Frames,
  Wait,
  Dt,
  UntilScene,
  UntilLog,
  UntilActive,
  Click,
  Slider,
  Key,
  Pointer,
  Scroll,
  Touch,
  Axis,
  Accel,
  Menu,
  Bind,
  TouchScreen,
  ExpectScene,
  ExpectActive,
  ExpectText,
  ExpectEnabled,
  Dump,
  Screenshot,
};

/// What a recording of a run holds of the command.
enum class ScriptRecording {
  None,    ///< waits, checks and output leave nothing
  Timing,  ///< the recorder writes it as frames pass: the frame time, frames without input
  Input,   ///< the input state hands it to the recorder as it is given
  ByName,  ///< the runner hands it to the recorder as it queues it for a named widget
};

struct ScriptCommandInfo {
  ScriptOp op;
  std::string_view name;
  /// As a script writes them: NAME for any word, a|b for one of those words, [..] for an
  /// optional last argument, NAME... for one that may span several words.
  std::string_view arguments;
  /// Gives input and runs a frame, which later input lines may join with `and`.
  bool input;
  ScriptRecording recording;
};

// In the order of ScriptOp.
inline constexpr ScriptCommandInfo scriptCommands[] = {
    {ScriptOp::Frames, "frames", "COUNT", false, ScriptRecording::Timing},
    {ScriptOp::Wait, "wait", "SECONDS", false, ScriptRecording::None},
    {ScriptOp::Dt, "dt", "SECONDS", false, ScriptRecording::Timing},
    {ScriptOp::UntilScene, "until-scene", "SCENE [SECONDS]", false, ScriptRecording::None},
    {ScriptOp::UntilLog, "until-log", "TEXT... [SECONDS]", false, ScriptRecording::None},
    {ScriptOp::UntilActive, "until-active", "NAME true|false [SECONDS]", false, ScriptRecording::None},
    {ScriptOp::Click, "click", "NAME", true, ScriptRecording::ByName},
    {ScriptOp::Slider, "slider", "NAME VALUE", true, ScriptRecording::ByName},
    {ScriptOp::Key, "key", "tap|down|up KEY", true, ScriptRecording::Input},
    {ScriptOp::Pointer, "pointer", "down|move|up X Y [left|right|middle]", true, ScriptRecording::Input},
    {ScriptOp::Scroll, "scroll", "NOTCHES", true, ScriptRecording::Input},
    {ScriptOp::Touch, "touch", "began|moved|stationary|ended|cancelled ID X Y", true, ScriptRecording::Input},
    {ScriptOp::Axis, "axis", "NAME... VALUE", true, ScriptRecording::Input},
    {ScriptOp::Accel, "accel", "X Y Z", true, ScriptRecording::Input},
    {ScriptOp::Menu, "menu", "up|down|left|right|press", true, ScriptRecording::Input},
    {ScriptOp::Bind, "bind", "throttle|brake|left|right|handbrake|camera|pause KEY", true, ScriptRecording::Input},
    {ScriptOp::TouchScreen, "touch-screen", "", true, ScriptRecording::Input},
    {ScriptOp::ExpectScene, "expect-scene", "SCENE", false, ScriptRecording::None},
    {ScriptOp::ExpectActive, "expect-active", "NAME true|false", false, ScriptRecording::None},
    {ScriptOp::ExpectText, "expect-text", "NAME [TEXT...]", false, ScriptRecording::None},
    {ScriptOp::ExpectEnabled, "expect-enabled", "NAME true|false", false, ScriptRecording::None},
    {ScriptOp::Dump, "dump", "", false, ScriptRecording::None},
    {ScriptOp::Screenshot, "screenshot", "FILE", false, ScriptRecording::None},
};

/// The word before an input line that gives its input in the frame of the input line before.
inline constexpr std::string_view scriptJoinWord = "and";

/// The command of that name, or null.
const ScriptCommandInfo* findScriptCommand(std::string_view name);
const ScriptCommandInfo& scriptCommand(ScriptOp op);

/// The fewest and the most arguments a command's line takes; most is -1 when a last
/// argument may span any number of words.
struct ScriptArity {
  int least = 0;
  int most = 0;
};

/// Argument `index` (from 0) of an arguments text, its brackets kept; empty past the last.
constexpr std::string_view scriptArgument(std::string_view arguments, int index) {
  std::size_t start = 0;
  for (int i = 0; start < arguments.size(); ++i) {
    std::size_t end = arguments.find(' ', start);
    if (end == std::string_view::npos) end = arguments.size();
    if (i == index) return arguments.substr(start, end - start);
    start = end + 1;
  }
  return {};
}

constexpr ScriptArity scriptArity(std::string_view arguments) {
  ScriptArity arity;
  bool open = false;
  for (int i = 0; !scriptArgument(arguments, i).empty(); ++i) {
    const std::string_view argument = scriptArgument(arguments, i);
    if (argument.front() != '[') ++arity.least;
    ++arity.most;
    open = open || argument.ends_with("...") || argument.ends_with("...]");
  }
  if (open) arity.most = -1;
  return arity;
}

/// The words argument `position` (from 1) may be, for a command whose argument there is a
/// choice of words; empty where any word goes.
std::vector<std::string_view> scriptChoices(const ScriptCommandInfo& command, int position);

}  // namespace cd::engine
