/*
 * Turns script text into ScriptCommand values, holding each line to the engine's table of
 * commands. parseScript() cuts the text into lines, has tokenizeScriptLine() split them and deals
 * with the "and" join word itself. A fresh LineParser then looks up the command, checks the number
 * of arguments before their contents, and fills in words, numbers, flag and timeout as it goes. A
 * check that fails leaves its message in error_ and returns false, which ends the && chain it
 * stands in.
 */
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
  // Only the token vector is moved from, so codeEnd is still valid for cutting the comment off the
  // source. line_ is a view of the caller's text, which has to outlive the parser.
  LineParser(int number, std::string_view line, ScriptTokens tokens) : line_(line), words_(std::move(tokens.tokens)) {
    cmd_.line = number;
    cmd_.source = std::string(trimScriptSpace(line.substr(0, tokens.codeEnd)));
  }

  // Needs at least one token, since words_[0] is read at once; parseScript() skips lines without
  // any.
  std::optional<ScriptCommand> parse(std::string& error) {
    const std::string& name = words_[0].text;
    command_ = engine::findScriptCommand(name);
    if (!command_) {
      error = "unknown command " + inQuotes(name);
      return std::nullopt;
    }
    cmd_.op = command_->op;
    // arity() has to come first: the argument checks index words_ without looking at its size.
    if (!arity() || !arguments()) {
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
  /// The number of arguments the table gives the command, checked before what they say.
  bool arity() {
    const engine::ScriptArity a = engine::scriptArity(command_->arguments);
    // A negative most stands for no upper limit.
    if (a.most < 0) return atLeast(a.least);
    if (a.most == a.least) return count(a.least);
    return between(a.least, a.most);
  }
  // The order of the calls in a case is the order in which values land in cmd_.words and
  // cmd_.numbers, so whoever reads a command depends on it.
  bool arguments() {
    switch (cmd_.op) {
      case ScriptOp::Frames: return whole(1, "a whole number of frames");
      case ScriptOp::Wait: return seconds(1);
      case ScriptOp::Dt: return frameTime(1);
      case ScriptOp::UntilScene: return word(1) && timeout(2);
      case ScriptOp::UntilLog: return untilLog();
      case ScriptOp::UntilActive: return word(1) && boolean(2) && timeout(3);
      case ScriptOp::Click: return word(1);
      case ScriptOp::Slider: return word(1) && floats(2, 2);
      case ScriptOp::Key: return keyLine();
      case ScriptOp::Pointer: return pointerLine();
      case ScriptOp::Scroll: return floats(1, 1);
      case ScriptOp::Touch: return oneOf(1, "phase") && whole(2, "a touch id") && floats(3, 4);
      case ScriptOp::Axis: return axisLine();
      case ScriptOp::Accel: return floats(1, 3);
      case ScriptOp::Menu: return oneOf(1, "menu move");
      case ScriptOp::Bind: return oneOf(1, "driving action") && keyWord(2);
      case ScriptOp::TouchScreen: return true;
      case ScriptOp::ExpectScene: return word(1);
      case ScriptOp::ExpectActive:
      case ScriptOp::ExpectEnabled: return word(1) && boolean(2);
      case ScriptOp::ExpectText: return word(1) && text(2, words_.size());
      case ScriptOp::Dump: return true;
      case ScriptOp::Screenshot: return fileName(1);
    }
    return false;
  }
  bool count(int n) {
    return args() == n ||
           fail("takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ", not " + std::to_string(args()));
  }
  bool atLeast(int n) {
    return args() >= n || fail("needs at least " + std::to_string(n) + " argument" + (n == 1 ? "" : "s"));
  }
  bool between(int lo, int hi) {
    return (args() >= lo && args() <= hi) || fail("takes " + std::to_string(lo) + " or " + std::to_string(hi) +
                                                  " arguments, not " + std::to_string(args()));
  }
  bool word(int i) {
    cmd_.words.push_back(at(i));
    return true;
  }
  bool fileName(int i) { return !at(i).empty() ? word(i) : fail("needs a file name"); }
  /// Words [from, to) as one text: a single quoted word, or the words as written between them.
  bool text(std::size_t from, std::size_t to) {
    if (from >= to) {
      // No words left gives an empty text rather than no entry, so the text keeps its place in
      // cmd_.words.
      cmd_.words.emplace_back();
      return true;
    }
    for (std::size_t i = from; i < to; ++i) {
      if (words_[i].quoted && to - from > 1) return fail("a quoted text must stand alone");
    }
    if (words_[from].quoted) {
      cmd_.words.push_back(words_[from].text);
    } else {
      // Cut from the line itself instead of joined from the tokens, so the spacing between the
      // words stays as written: two spaces in the script are two spaces in the text.
      cmd_.words.emplace_back(line_.substr(words_[from].begin, words_[to - 1].end - words_[from].begin));
    }
    return true;
  }
  bool floats(int from, int to) {
    for (int i = from; i <= to; ++i) {
      double v = 0;
      if (!parseFinite(at(i), v)) return fail(inQuotes(at(i)) + " is not a number");
      // 1e39 is a finite double but lies above the largest float, about 3.4e38, and converting it
      // would be undefined.
      if (std::fabs(v) > maxFloat) return fail(inQuotes(at(i)) + " is too large for a 32-bit float");
      cmd_.numbers.push_back(v);
    }
    return true;
  }
  bool whole(int i, const char* what) {
    double v = 0;
    // The comparison with floor refuses fractions such as 2.5, and the upper bound lets the value
    // fit a signed 32-bit integer.
    if (!parseFinite(at(i), v) || v < 0 || v > maxCount || v != std::floor(v)) {
      return fail(std::string("needs ") + what + " from 0 to 2147483647, not " + inQuotes(at(i)));
    }
    cmd_.numbers.push_back(v);
    return true;
  }
  bool seconds(int i) {
    double v = 0;
    if (!parseFinite(at(i), v) || v < 0 || v > maxSeconds)
      return fail("needs a number of seconds from 0 to 86400, not " + inQuotes(at(i)));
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
    // The limit is optional: when it is left out, cmd_.timeout keeps the 30 seconds it starts
    // with. Unlike seconds(), a given limit may not be 0.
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
  /// One of the words the table allows at argument i.
  bool oneOf(int i, const char* what) {
    for (std::string_view c : engine::scriptChoices(*command_, i)) {
      if (at(i) == c) return word(i);
    }
    return fail(std::string("unknown ") + what + " " + inQuotes(at(i)));
  }
  bool pointerLine() {
    // down|up X Y [left|right|middle]; a move carries every held button along.
    if (!oneOf(1, "phase") || !floats(2, 3)) return false;
    // Three arguments are the phase, X and Y. Past this line a fourth word is there, so at(4) is
    // in range.
    if (args() == 3) return true;
    if (at(1) == "move") return fail("move takes no button");
    return oneOf(4, "button");
  }
  bool keyLine() { return oneOf(1, "phase") && keyWord(2); }
  bool keyWord(int i) {
    if (!keyFromName(at(i))) return fail("unknown key " + inQuotes(at(i)));
    cmd_.words.push_back(at(i));
    return true;
  }
  // For the arguments Mouse X 0.5, words_ has four items with the command: text(1, 3) takes "Mouse
  // X" and floats(3, 3) takes 0.5.
  bool axisLine() {
    // The axis name may hold spaces ("Mouse X"): the value is the last word.
    return text(1, words_.size() - 1) && floats(args(), args());
  }
  bool untilLog() {
    // TEXT [SECONDS]: a last word that is a number is the time limit; a text that ends in a
    // number goes in double quotes.
    const std::size_t last = words_.size() - 1;
    double v = 0;
    // For the arguments lap 3 10, last is 3: the text is "lap 3" and the limit 10 seconds. A
    // single argument is the text even if it is a number, because there must be something left to
    // wait for.
    if (args() >= 2 && !words_[last].quoted && parseFinite(words_[last].text, v)) {
      return text(1, last) && timeout(static_cast<int>(last));
    }
    return text(1, words_.size());
  }

  std::string_view line_;
  std::vector<ScriptToken> words_;
  const engine::ScriptCommandInfo* command_ = nullptr;
  ScriptCommand cmd_;
  std::string error_;
};

}  // namespace

ParsedScript parseScript(const std::string& text) {
  ParsedScript script;
  int number = 0;
  std::size_t start = 0;
  // A newline at the end of the text does not open another line: two lines that both end in one
  // give a lineCount of 2, and an empty text gives 0.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    ++number;
    ScriptTokens tokens = tokenizeScriptLine(line);
    std::string error = tokens.error;
    // Blank and comment lines have been counted by now, so reported numbers match the file. They
    // add no command, so an "and" line may follow an input line across them.
    if (error.empty() && tokens.tokens.empty()) continue;
    // Puts the command's name in front, as LineParser::fail() does for its own messages.
    if (!error.empty() && !tokens.tokens.empty()) error = escapeControls(tokens.tokens[0].text) + ": " + error;
    // Quotes take away the word's special meaning: a quoted "and" is looked up as a command name.
    const bool joined = error.empty() && tokens.tokens[0].text == engine::scriptJoinWord && !tokens.tokens[0].quoted;
    if (joined) {
      if (tokens.tokens.size() == 1) {
        error = "and: needs an input line after it";
      } else if (script.commands.empty() || !isInputOp(script.commands.back().op)) {
        error = "and: must follow an input line";
      } else {
        // Puts the command at index 0, where LineParser expects it. The other tokens keep their
        // offsets into the whole line, so texts are still cut from the right place.
        tokens.tokens.erase(tokens.tokens.begin());
      }
    }
    // Copied now because the tokens are moved into the parser on the next steps, and the message
    // about joining still needs the name.
    const std::string name = error.empty() ? tokens.tokens[0].text : "";
    std::optional<ScriptCommand> cmd;
    if (error.empty()) cmd = LineParser(number, line, std::move(tokens)).parse(error);
    // The op is known only after parsing, so the joined line itself is checked here, and the line
    // before it was checked above.
    if (cmd && joined && !isInputOp(cmd->op)) {
      error = "and: joins only input lines, not " + inQuotes(name);
      cmd.reset();
    }
    if (!cmd) {
      // Keeps the first error only. Parsing goes on, so commands can hold the good lines while
      // error is set, and a caller has to look at error before running them.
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
