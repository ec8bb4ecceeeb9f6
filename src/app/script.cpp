#include "app/script.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "app/number_text.h"
#include "app/script_tokens.h"
#include "engine/core/control_escape.h"
#include "platform/input.h"

namespace cd::app {

using engine::escapeControls;
using engine::inQuotes;

namespace {

// Bounds that keep every conversion defined and every wait finite.
constexpr double maxCount = std::numeric_limits<std::int32_t>::max();
constexpr double maxSeconds = 86400.0;
constexpr double maxFloat = std::numeric_limits<float>::max();

std::optional<bool> truth(const std::string& s) {
  if (s == "true") return true;
  if (s == "false") return false;
  return std::nullopt;
}

class LineParser {
 public:
  LineParser(int number, std::string_view line, ScriptTokens tokens) : line_(line), words_(std::move(tokens.tokens)) {
    cmd_.line = number;
    cmd_.source = std::string(trimScriptSpace(line.substr(0, tokens.codeEnd)));
  }

  std::optional<ScriptCommand> parse(std::string& error) {
    const std::string& name = words_[0].text;
    bool ok = false;
    if (name == "frames") ok = op(ScriptOp::Frames) && count(1) && whole(1, "a whole number of frames");
    else if (name == "wait") ok = op(ScriptOp::Wait) && count(1) && seconds(1);
    else if (name == "dt") ok = op(ScriptOp::Dt) && count(1) && frameTime(1);
    else if (name == "until-scene") ok = op(ScriptOp::UntilScene) && between(1, 2) && word(1) && timeout(2);
    else if (name == "until-log") ok = op(ScriptOp::UntilLog) && untilLog();
    else if (name == "until-active") ok = op(ScriptOp::UntilActive) && between(2, 3) && word(1) && boolean(2) && timeout(3);
    else if (name == "click") ok = op(ScriptOp::Click) && count(1) && word(1);
    else if (name == "slider") ok = op(ScriptOp::Slider) && count(2) && word(1) && floats(2, 2);
    else if (name == "key") ok = op(ScriptOp::Key) && count(2) && keyLine();
    else if (name == "pointer") ok = op(ScriptOp::Pointer) && pointerLine();
    else if (name == "scroll") ok = op(ScriptOp::Scroll) && count(1) && floats(1, 1);
    else if (name == "touch") ok = op(ScriptOp::Touch) && count(4) && phase({"began", "moved", "stationary", "ended", "cancelled"}) && whole(2, "a touch id") && floats(3, 4);
    else if (name == "axis") ok = op(ScriptOp::Axis) && axisLine();
    else if (name == "accel") ok = op(ScriptOp::Accel) && count(3) && floats(1, 3);
    else if (name == "menu") ok = op(ScriptOp::Menu) && count(1) && oneOf(1, {"up", "down", "left", "right", "press"}, "menu move");
    else if (name == "expect-scene") ok = op(ScriptOp::ExpectScene) && count(1) && word(1);
    else if (name == "expect-active") ok = op(ScriptOp::ExpectActive) && count(2) && word(1) && boolean(2);
    else if (name == "expect-enabled") ok = op(ScriptOp::ExpectEnabled) && count(2) && word(1) && boolean(2);
    else if (name == "expect-text") ok = op(ScriptOp::ExpectText) && atLeast(1) && word(1) && text(2, words_.size());
    else if (name == "dump") ok = op(ScriptOp::Dump) && count(0);
    else if (name == "screenshot") ok = op(ScriptOp::Screenshot) && count(1) && fileName(1);
    else {
      error = "unknown command " + inQuotes(name);
      return std::nullopt;
    }
    if (!ok) {
      error = error_;
      return std::nullopt;
    }
    return cmd_;
  }

 private:
  int args() const { return static_cast<int>(words_.size()) - 1; }
  const std::string& at(int i) const { return words_[static_cast<std::size_t>(i)].text; }
  bool fail(std::string message) {
    error_ = words_[0].text + ": " + std::move(message);
    return false;
  }
  bool op(ScriptOp o) {
    cmd_.op = o;
    return true;
  }
  bool count(int n) { return args() == n || fail("takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ", not " + std::to_string(args())); }
  bool atLeast(int n) { return args() >= n || fail("needs at least " + std::to_string(n) + " argument" + (n == 1 ? "" : "s")); }
  bool between(int lo, int hi) {
    return (args() >= lo && args() <= hi) || fail("takes " + std::to_string(lo) + " or " + std::to_string(hi) + " arguments, not " + std::to_string(args()));
  }
  bool word(int i) {
    cmd_.words.push_back(at(i));
    return true;
  }
  bool fileName(int i) { return !at(i).empty() ? word(i) : fail("needs a file name"); }
  /// Words [from, to) as one text: a single quoted word, or the words as written between them.
  bool text(std::size_t from, std::size_t to) {
    if (from >= to) {
      cmd_.words.emplace_back();
      return true;
    }
    for (std::size_t i = from; i < to; ++i) {
      if (words_[i].quoted && to - from > 1) return fail("a quoted text must stand alone");
    }
    if (words_[from].quoted) {
      cmd_.words.push_back(words_[from].text);
    } else {
      cmd_.words.emplace_back(line_.substr(words_[from].begin, words_[to - 1].end - words_[from].begin));
    }
    return true;
  }
  bool floats(int from, int to) {
    for (int i = from; i <= to; ++i) {
      double v = 0;
      if (!parseFinite(at(i), v)) return fail(inQuotes(at(i)) + " is not a number");
      if (std::fabs(v) > maxFloat) return fail(inQuotes(at(i)) + " is too large for a 32-bit float");
      cmd_.numbers.push_back(v);
    }
    return true;
  }
  bool whole(int i, const char* what) {
    double v = 0;
    if (!parseFinite(at(i), v) || v < 0 || v > maxCount || v != std::floor(v)) {
      return fail(std::string("needs ") + what + " from 0 to 2147483647, not " + inQuotes(at(i)));
    }
    cmd_.numbers.push_back(v);
    return true;
  }
  bool seconds(int i) {
    double v = 0;
    if (!parseFinite(at(i), v) || v < 0 || v > maxSeconds) return fail("needs a number of seconds from 0 to 86400, not " + inQuotes(at(i)));
    cmd_.numbers.push_back(v);
    return true;
  }
  bool frameTime(int i) {
    const std::optional<float> f = parseFrameTime(at(i));
    if (!f) return fail("needs a frame time from 0.0001 to 0.333 seconds, not " + inQuotes(at(i)));
    cmd_.numbers.push_back(*f);
    return true;
  }
  bool timeout(int i) {
    if (i > args()) return true;
    double v = 0;
    if (!parseFinite(at(i), v) || v <= 0 || v > maxSeconds) {
      return fail("needs a time limit in seconds above 0 and at most 86400, not " + inQuotes(at(i)));
    }
    cmd_.timeout = v;
    return true;
  }
  bool boolean(int i) {
    auto b = truth(at(i));
    if (!b) return fail("needs true or false, not " + inQuotes(at(i)));
    cmd_.flag = *b;
    return true;
  }
  bool oneOf(int i, std::initializer_list<const char*> choices, const char* what) {
    for (const char* c : choices) {
      if (at(i) == c) {
        cmd_.words.push_back(c);
        return true;
      }
    }
    return fail(std::string("unknown ") + what + " " + inQuotes(at(i)));
  }
  bool phase(std::initializer_list<const char*> phases) { return oneOf(1, phases, "phase"); }
  bool pointerLine() {
    // down|up X Y [left|right|middle]; a move carries every held button along.
    if (!between(3, 4) || !phase({"down", "move", "up"}) || !floats(2, 3)) return false;
    if (args() == 3) return true;
    if (at(1) == "move") return fail("move takes no button");
    return oneOf(4, {"left", "right", "middle"}, "button");
  }
  bool keyLine() {
    if (!phase({"tap", "down", "up"})) return false;
    if (!keyFromName(at(2))) return fail("unknown key " + inQuotes(at(2)));
    cmd_.words.push_back(at(2));
    return true;
  }
  bool axisLine() {
    // The axis name may hold spaces ("Mouse X"): the value is the last word.
    if (!atLeast(2)) return false;
    return text(1, words_.size() - 1) && floats(args(), args());
  }
  bool untilLog() {
    // TEXT [SECONDS]: a last word that is a number is the time limit; a text that ends in a
    // number goes in double quotes.
    if (!atLeast(1)) return false;
    const std::size_t last = words_.size() - 1;
    double v = 0;
    if (args() >= 2 && !words_[last].quoted && parseFinite(words_[last].text, v)) {
      return text(1, last) && timeout(static_cast<int>(last));
    }
    return text(1, words_.size());
  }

  std::string_view line_;
  std::vector<ScriptToken> words_;
  ScriptCommand cmd_;
  std::string error_;
};

}  // namespace

bool isInputOp(ScriptOp op) {
  switch (op) {
    case ScriptOp::Click:
    case ScriptOp::Slider:
    case ScriptOp::Key:
    case ScriptOp::Pointer:
    case ScriptOp::Scroll:
    case ScriptOp::Touch:
    case ScriptOp::Axis:
    case ScriptOp::Accel:
    case ScriptOp::Menu:
      return true;
    default:
      return false;
  }
}

ParsedScript parseScript(const std::string& text) {
  ParsedScript script;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    ++number;
    ScriptTokens tokens = tokenizeScriptLine(line);
    std::string error = tokens.error;
    if (error.empty() && tokens.tokens.empty()) continue;
    if (!error.empty() && !tokens.tokens.empty()) error = escapeControls(tokens.tokens[0].text) + ": " + error;
    const bool joined = error.empty() && tokens.tokens[0].text == "and" && !tokens.tokens[0].quoted;
    if (joined) {
      if (tokens.tokens.size() == 1) {
        error = "and: needs an input line after it";
      } else if (script.commands.empty() || !isInputOp(script.commands.back().op)) {
        error = "and: must follow an input line";
      } else {
        tokens.tokens.erase(tokens.tokens.begin());
      }
    }
    const std::string name = error.empty() ? tokens.tokens[0].text : "";
    std::optional<ScriptCommand> cmd;
    if (error.empty()) cmd = LineParser(number, line, std::move(tokens)).parse(error);
    if (cmd && joined && !isInputOp(cmd->op)) {
      error = "and: joins only input lines, not " + inQuotes(name);
      cmd.reset();
    }
    if (!cmd) {
      if (script.error.empty()) script.error = "script line " + std::to_string(number) + ": " + error;
      continue;
    }
    cmd->sameFrame = joined;
    script.commands.push_back(std::move(*cmd));
  }
  script.lineCount = number;
  return script;
}

}  // namespace cd::app
