#include "app/script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/input.h"

namespace cd::app {

namespace {

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> splitWords(const std::string& s) {
  std::vector<std::string> words;
  std::istringstream in(s);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

bool number(const std::string& s, double& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

std::optional<bool> truth(const std::string& s) {
  if (s == "true") return true;
  if (s == "false") return false;
  return std::nullopt;
}

/// The text after the first `skip` words of line, as written.
std::string restAfter(const std::string& line, int skip) {
  std::size_t i = 0;
  for (int w = 0; w < skip; ++w) {
    i = line.find_first_not_of(" \t", i);
    i = line.find_first_of(" \t", i);
    if (i == std::string::npos) return {};
  }
  const auto b = line.find_first_not_of(" \t", i);
  return b == std::string::npos ? std::string() : line.substr(b);
}

class LineParser {
 public:
  LineParser(int number, std::string line) : line_(std::move(line)), words_(splitWords(line_)) {
    cmd_.line = number;
    cmd_.source = line_;
  }

  std::optional<ScriptCommand> parse(std::string& error) {
    const std::string& name = words_[0];
    bool ok = false;
    if (name == "frames") ok = op(ScriptOp::Frames) && count(1) && whole(1, "a number of frames") && numbers(1, 1);
    else if (name == "wait") ok = op(ScriptOp::Wait) && count(1) && seconds(1);
    else if (name == "until-scene") ok = op(ScriptOp::UntilScene) && between(1, 2) && word(1) && timeout(2);
    else if (name == "until-log") ok = op(ScriptOp::UntilLog) && untilLog();
    else if (name == "until-active") ok = op(ScriptOp::UntilActive) && between(2, 3) && word(1) && boolean(2) && timeout(3);
    else if (name == "click") ok = op(ScriptOp::Click) && count(1) && word(1);
    else if (name == "slider") ok = op(ScriptOp::Slider) && count(2) && word(1) && numbers(2, 2);
    else if (name == "key") ok = op(ScriptOp::Key) && count(2) && keyLine();
    else if (name == "pointer") ok = op(ScriptOp::Pointer) && count(3) && phase({"down", "move", "up"}) && numbers(2, 3);
    else if (name == "touch") ok = op(ScriptOp::Touch) && count(4) && phase({"began", "moved", "stationary", "ended"}) && whole(2, "a touch id") && numbers(2, 4);
    else if (name == "axis") ok = op(ScriptOp::Axis) && axisLine();
    else if (name == "accel") ok = op(ScriptOp::Accel) && count(3) && numbers(1, 3);
    else if (name == "expect-scene") ok = op(ScriptOp::ExpectScene) && count(1) && word(1);
    else if (name == "expect-active") ok = op(ScriptOp::ExpectActive) && count(2) && word(1) && boolean(2);
    else if (name == "expect-enabled") ok = op(ScriptOp::ExpectEnabled) && count(2) && word(1) && boolean(2);
    else if (name == "expect-text") ok = op(ScriptOp::ExpectText) && atLeast(1) && word(1) && rest(2);
    else if (name == "dump") ok = op(ScriptOp::Dump) && count(0);
    else {
      error = "unknown command \"" + name + "\"";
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
  bool fail(std::string message) {
    error_ = words_[0] + ": " + std::move(message);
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
    cmd_.words.push_back(words_[static_cast<std::size_t>(i)]);
    return true;
  }
  bool rest(int skip) {
    cmd_.words.push_back(restAfter(line_, skip));
    return true;
  }
  bool numbers(int from, int to) {
    for (int i = from; i <= to; ++i) {
      double v = 0;
      if (!number(words_[static_cast<std::size_t>(i)], v)) return fail("\"" + words_[static_cast<std::size_t>(i)] + "\" is not a number");
      cmd_.numbers.push_back(v);
    }
    return true;
  }
  bool whole(int i, const char* what) {
    double v = 0;
    const std::string& w = words_[static_cast<std::size_t>(i)];
    if (!number(w, v) || v < 0 || v != std::floor(v)) return fail(std::string("needs ") + what + ", not \"" + w + "\"");
    return true;
  }
  bool seconds(int i) {
    double v = 0;
    const std::string& w = words_[static_cast<std::size_t>(i)];
    if (!number(w, v) || v < 0) return fail("needs a number of seconds, not \"" + w + "\"");
    cmd_.numbers.push_back(v);
    return true;
  }
  bool timeout(int i) {
    if (i > args()) return true;
    double v = 0;
    const std::string& w = words_[static_cast<std::size_t>(i)];
    if (!number(w, v) || v <= 0) return fail("needs a time limit in seconds, not \"" + w + "\"");
    cmd_.timeout = v;
    return true;
  }
  bool boolean(int i) {
    const std::string& w = words_[static_cast<std::size_t>(i)];
    auto b = truth(w);
    if (!b) return fail("needs true or false, not \"" + w + "\"");
    cmd_.flag = *b;
    return true;
  }
  bool phase(std::initializer_list<const char*> phases) {
    for (const char* p : phases) {
      if (words_[1] == p) {
        cmd_.words.push_back(p);
        return true;
      }
    }
    return fail("unknown phase \"" + words_[1] + "\"");
  }
  bool keyLine() {
    if (!phase({"tap", "down", "up"})) return false;
    if (!keyFromName(words_[2])) return fail("unknown key \"" + words_[2] + "\"");
    cmd_.words.push_back(words_[2]);
    return true;
  }
  bool axisLine() {
    // The axis name may hold spaces ("Mouse X"): the value is the last word.
    if (!atLeast(2)) return false;
    double v = 0;
    if (!number(words_.back(), v)) return fail("\"" + words_.back() + "\" is not a number");
    std::string rest = restAfter(line_, 1);
    rest = trim(rest.substr(0, rest.size() - words_.back().size()));
    cmd_.words.push_back(rest);
    cmd_.numbers.push_back(v);
    return true;
  }
  bool untilLog() {
    // TEXT [SECONDS]; a text with spaces or ending in a number may be put in double quotes.
    if (!atLeast(1)) return false;
    std::string rest = restAfter(line_, 1);
    if (rest.front() == '"') {
      const auto close = rest.find('"', 1);
      if (close == std::string::npos) return fail("the quoted text has no closing quote");
      cmd_.words.push_back(rest.substr(1, close - 1));
      const std::string after = trim(rest.substr(close + 1));
      if (after.empty()) return true;
      words_ = {words_[0], "", after};
      return timeout(2);
    }
    double v = 0;
    if (args() >= 2 && number(words_.back(), v)) {
      cmd_.words.push_back(trim(rest.substr(0, rest.size() - words_.back().size())));
      return timeout(args());
    }
    cmd_.words.push_back(rest);
    return true;
  }

  std::string line_;
  std::vector<std::string> words_;
  ScriptCommand cmd_;
  std::string error_;
};

}  // namespace

ParsedScript parseScript(const std::string& text) {
  ParsedScript script;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    // expect-text takes the rest of the line as written, so only a leading # is a comment there.
    std::string line = trim(raw);
    if (line.rfind("expect-text", 0) != 0) {
      if (const auto hash = line.find('#'); hash != std::string::npos) line = trim(line.substr(0, hash));
    } else if (line.front() == '#') {
      line.clear();
    }
    if (line.empty()) continue;
    std::string error;
    auto cmd = LineParser(number, line).parse(error);
    if (!cmd) {
      if (script.error.empty()) script.error = "script line " + std::to_string(number) + ": " + error;
      continue;
    }
    script.commands.push_back(std::move(*cmd));
  }
  script.lineCount = number;
  return script;
}

}  // namespace cd::app
