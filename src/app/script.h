#pragma once
// Scripts for headless runs: one command a line, `#` starts a comment.

#include <optional>
#include <string>
#include <vector>

#include "engine/input/script_commands.h"

namespace cd::app {

using engine::ScriptOp;

struct ScriptCommand {
  int line = 0;        ///< line number in the file, from 1
  std::string source;  ///< the line as written, comment stripped
  ScriptOp op = ScriptOp::Frames;
  std::vector<std::string> words;  ///< arguments (a quoted or rest-of-line text is one word)
  std::vector<double> numbers;     ///< numeric arguments, in order
  bool flag = false;               ///< true|false arguments
  double timeout = 30.0;           ///< until- lines, unscaled seconds
  bool sameFrame = false;          ///< `and` before an input line: its input joins the frame of the line before
};

/// Lines that give input and then run one frame (unless the next line joins it with `and`).
inline bool isInputOp(ScriptOp op) { return engine::scriptCommand(op).input; }

struct ParsedScript {
  std::vector<ScriptCommand> commands;
  int lineCount = 0;
  std::string error;  ///< "script line N: ..." for the first bad line
};

ParsedScript parseScript(const std::string& text);

}  // namespace cd::app
