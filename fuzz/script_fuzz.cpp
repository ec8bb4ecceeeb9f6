// The script parser on any text: it must not crash, every command it accepts must be one the
// runner can carry out as it stands (the runner indexes and converts without checking again)
// and the command table's entry of the name it was written with, and a comment after a line
// must not change what the line means.

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "app/script.h"
#include "app/script_tokens.h"
#include "engine/input/script_commands.h"
#include "engine/input/state.h"
#include "fuzz_target.h"
#include "platform/input.h"

namespace {

using cd::app::ParsedScript;
using cd::app::ScriptCommand;
using cd::app::ScriptOp;
using cd::fuzz::require;

// The upper bound is exclusive because a type's largest value may have no exact double: 2^63 - 1
// rounds up to 2^63, while 2^63 itself is exact. NaN fails the comparisons and infinity fails the
// upper bound.
bool wholeIn(double v, double low, double highExclusive) { return v == std::floor(v) && v >= low && v < highExclusive; }

// Each case tests the counts first, so && stops before an index past the end.
void requireRunnable(const ScriptCommand& c) {
  // Needed before the cases: a lone test such as "at least 0" would let infinity through.
  for (double v : c.numbers) require(std::isfinite(v), "every number of a command is finite");
  const std::size_t words = c.words.size();
  const std::size_t numbers = c.numbers.size();
  switch (c.op) {
    case ScriptOp::Frames:
      require(numbers >= 1 && wholeIn(c.numbers[0], 0, 0x1p63), "a frame count is whole and fits 64 bits");
      break;
    case ScriptOp::Wait: require(numbers >= 1 && c.numbers[0] >= 0, "a wait is a number of seconds"); break;
    case ScriptOp::Dt:
      // Compared after narrowing to float. As a double, 0.333 differs slightly from 0.333f, so the
      // limit itself could be misjudged.
      require(numbers >= 1 && static_cast<float>(c.numbers[0]) >= 0.0001f && static_cast<float>(c.numbers[0]) <= 0.333f,
              "a frame time is a float the engine steps with");
      break;
    case ScriptOp::UntilScene:
    case ScriptOp::UntilLog:
    case ScriptOp::UntilActive:
      // The timeout is a field of its own, outside the loop over the numbers, so it needs its own
      // finite check.
      require(words >= 1 && std::isfinite(c.timeout) && c.timeout > 0, "an until- line has a target and a time limit");
      break;
    case ScriptOp::Click:
    case ScriptOp::ExpectScene:
    case ScriptOp::ExpectActive:
    case ScriptOp::ExpectEnabled: require(words >= 1, "the line names what it acts on"); break;
    case ScriptOp::Slider:
    case ScriptOp::Axis: require(words >= 1 && numbers >= 1, "a slider or axis line has a name and a value"); break;
    case ScriptOp::Key:
      require(words >= 2 && cd::keyFromName(c.words[1]).has_value(), "a key line has a phase and a known key");
      break;
    case ScriptOp::Pointer:
      require(words >= 1 && numbers >= 2, "a pointer line has a phase and a point");
      // The button is optional: with fewer than two words the first test holds and words[1] is not
      // touched.
      require(words < 2 || c.words[1] == "left" || c.words[1] == "right" || c.words[1] == "middle",
              "a pointer button is left, right or middle");
      break;
    case ScriptOp::Scroll: require(numbers >= 1, "a scroll line has a number of notches"); break;
    case ScriptOp::Touch:
      require(words >= 1 && numbers >= 3, "a touch line has a phase, an id and a point");
      // Adding 1.0 makes the sum a double, so INT_MAX does not overflow: 2147483647 passes and
      // 2147483648 fails.
      require(wholeIn(c.numbers[0], INT_MIN, INT_MAX + 1.0), "a touch id is whole and fits an int");
      break;
    case ScriptOp::Accel: require(numbers >= 3, "an accel line has three values"); break;
    case ScriptOp::Bind:
      require(words == 2 && cd::engine::drivingActionFromName(c.words[0]).has_value() &&
                  cd::keyFromName(c.words[1]).has_value(),
              "a bind line has a known action and a known key");
      break;
    case ScriptOp::TouchScreen: require(words == 0, "a touch-screen line takes nothing"); break;
    case ScriptOp::Menu:
      require(words == 1 && cd::engine::menuMoveFromName(c.words[0]).has_value(), "a menu line has a known move");
      break;
    case ScriptOp::ExpectText: require(words >= 2, "an expect-text line has a name and a text"); break;
    case ScriptOp::Screenshot: require(words == 1 && !c.words[0].empty(), "a screenshot line names its file"); break;
    case ScriptOp::Dump: break;
  }
}

/// The line names the command it was read as and gives it as many arguments as the table does.
void requireAsTheTableSays(const ScriptCommand& c) {
  // The source is split again here, so the check does not rest on the op and arguments the parser
  // stored.
  const std::vector<cd::app::ScriptToken> tokens = cd::app::tokenizeScriptLine(c.source).tokens;
  // A same-frame line has one token before its name. With four tokens the name is at index 1 and 4
  // - 1 - 1 = 2 arguments remain. The size check below must come before that subtraction, which is
  // unsigned and would wrap.
  const std::size_t first = c.sameFrame ? 1 : 0;
  const cd::engine::ScriptCommandInfo& command = cd::engine::scriptCommand(c.op);
  require(tokens.size() > first && tokens[first].text == command.name, "a command is the table's entry of its name");
  const auto arguments = static_cast<int>(tokens.size() - first - 1);
  const cd::engine::ScriptArity arity = cd::engine::scriptArity(command.arguments);
  // A negative most means there is no upper limit.
  require(arguments >= arity.least && (arity.most < 0 || arguments <= arity.most),
          "a line has as many arguments as the table gives its command");
}

void requireWellFormed(const ParsedScript& script) {
  int previous = 0;
  for (std::size_t i = 0; i < script.commands.size(); ++i) {
    const ScriptCommand& c = script.commands[i];
    // Strictly rising from 0: lines count from 1, a line gives at most one command, and gaps are
    // allowed.
    require(c.line > previous && c.line <= script.lineCount, "commands keep the order and numbers of their lines");
    previous = c.line;
    requireRunnable(c);
    requireAsTheTableSays(c);
    require(!c.sameFrame || (i > 0 && cd::app::isInputOp(c.op) && cd::app::isInputOp(script.commands[i - 1].op)),
            "an and-line joins an input line to an input line");
  }
  // The commands were checked above even if the script has an error; only the error's own form is
  // left.
  if (script.error.empty()) return;
  require(script.error.rfind("script line ", 0) == 0, "an error names its line");
  require(script.error.find_first_of("\r\n") == std::string::npos, "an error is one line");
}

/// The text with a comment after each line, except lines with quotes or escapes, where a "#"
/// may belong to a text.
std::string withComments(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.append(text, start, end - start);
    // The search runs on past this line, so a quote on a later line, or none at all (npos), gives
    // a position at or after end. In "a\nb 'c'" the quote is at 4: the first line ends at 1 and
    // gets a comment, the second ends at 7 and does not.
    if (text.find_first_of("\"'\\", start) >= end) out += "  # a comment";
    // A last line without a newline stays without one, which keeps the line count equal.
    if (end < text.size()) out += '\n';
    start = end + 1;
  }
  return out;
}

// The source text is not compared. Exact == on the numbers works because requireRunnable has
// already ruled out NaN, which never equals itself.
bool sameMeaning(const ScriptCommand& a, const ScriptCommand& b) {
  return a.line == b.line && a.op == b.op && a.words == b.words && a.numbers == b.numbers && a.flag == b.flag &&
         a.timeout == b.timeout && a.sameFrame == b.sameFrame;
}

// Keeps what stands before the first colon, so the wording after it may differ. An empty error
// stays empty and matches only another empty one.
std::string errorLine(const std::string& error) { return error.substr(0, error.find(':')); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ParsedScript script = cd::app::parseScript(text);
  requireWellFormed(script);

  const ParsedScript commented = cd::app::parseScript(withComments(text));
  // Equal command counts must be settled first: the loop below indexes both lists with one i.
  require(commented.lineCount == script.lineCount && commented.commands.size() == script.commands.size() &&
              errorLine(commented.error) == errorLine(script.error),
          "a comment after a line changes nothing");
  for (std::size_t i = 0; i < script.commands.size(); ++i) {
    require(sameMeaning(script.commands[i], commented.commands[i]), "a comment after a line changes nothing");
  }
  return 0;
}
