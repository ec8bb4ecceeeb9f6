#include "app/command_line.h"

#include <charconv>
#include <cmath>

namespace cd::app {

namespace {

bool parseNumber(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool parseInteger(const std::string& text, std::int64_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool parseScreen(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  std::int64_t w = 0;
  std::int64_t h = 0;
  if (!parseInteger(text.substr(0, x), w) || !parseInteger(text.substr(x + 1), h)) return false;
  if (w <= 0 || h <= 0 || w > 65535 || h > 65535) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

class Parser {
 public:
  explicit Parser(const std::vector<std::string>& args) : args_(args) {}

  ParseResult parse() {
    std::size_t i = 0;
    if (!args_.empty() && args_[0] == "save") {
      if (args_.size() < 2) return fail("save: say show or reset");
      if (args_[1] == "show") {
        result_.options.command = Command::SaveShow;
      } else if (args_[1] == "reset") {
        result_.options.command = Command::SaveReset;
      } else {
        return fail("save: unknown command \"" + args_[1] + "\" (show or reset)");
      }
      i = 2;
    } else if (!args_.empty() && args_[0] == "leaderboard") {
      result_.options.command = Command::Leaderboard;
      i = 1;
    }
    for (; i < args_.size() && result_.error.empty(); ++i) option(i);
    return result_;
  }

 private:
  ParseResult fail(std::string message) {
    result_.error = std::move(message);
    return result_;
  }

  // Takes the value of the option at i, from "--name=value" or the next argument.
  std::optional<std::string> value(std::size_t& i, const std::string& name, const std::optional<std::string>& inline_) {
    if (inline_) return inline_;
    if (i + 1 >= args_.size()) {
      result_.error = name + " needs a value";
      return std::nullopt;
    }
    return args_[++i];
  }

  void option(std::size_t& i) {
    std::string name = args_[i];
    std::optional<std::string> inlineValue;
    if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    Options& o = result_.options;
    const bool play = o.command == Command::Play;
    auto takesNoValue = [&] {
      if (inlineValue) result_.error = name + " takes no value";
    };

    if (name == "--help" || name == "-h") {
      takesNoValue();
      o.command = Command::Help;
    } else if (name == "--data-dir") {
      if (auto v = value(i, name, inlineValue)) {
        if (v->empty()) result_.error = "--data-dir needs a folder";
        o.dataDir = *v;
      }
    } else if (name == "--yes" && o.command == Command::SaveReset) {
      takesNoValue();
      o.yes = true;
    } else if (!play) {
      result_.error = "unknown option \"" + name + "\" for the " +
                      (o.command == Command::Leaderboard ? "leaderboard" : "save") + " command";
    } else if (name == "--headless") {
      takesNoValue();
      o.headless = true;
    } else if (name == "--dt") {
      if (auto v = value(i, name, inlineValue)) {
        double dt = 0;
        if (!parseNumber(*v, dt) || dt <= 0.0 || dt > 0.333) {
          result_.error = "--dt needs a frame time in seconds above 0 and at most 0.333, not \"" + *v + "\"";
        } else {
          o.dt = static_cast<float>(dt);
        }
      }
    } else if (name == "--frames") {
      if (auto v = value(i, name, inlineValue)) {
        std::int64_t n = 0;
        if (!parseInteger(*v, n) || n < 0) {
          result_.error = "--frames needs a whole number of frames, not \"" + *v + "\"";
        } else {
          o.frames = n;
        }
      }
    } else if (name == "--seconds") {
      if (auto v = value(i, name, inlineValue)) {
        double s = 0;
        if (!parseNumber(*v, s) || s < 0.0) {
          result_.error = "--seconds needs a number of seconds, not \"" + *v + "\"";
        } else {
          o.seconds = s;
        }
      }
    } else if (name == "--screen") {
      if (auto v = value(i, name, inlineValue)) {
        if (!parseScreen(*v, o.screenWidth, o.screenHeight)) {
          result_.error = "--screen needs WIDTHxHEIGHT in pixels, such as 1280x720, not \"" + *v + "\"";
        }
      }
    } else if (name == "--dpi") {
      if (auto v = value(i, name, inlineValue)) {
        double dpi = 0;
        if (!parseNumber(*v, dpi) || dpi <= 0.0 || dpi > 10000.0) {
          result_.error = "--dpi needs a positive number of dots per inch, not \"" + *v + "\"";
        } else {
          o.dpi = static_cast<float>(dpi);
        }
      }
    } else if (name == "--events") {
      if (auto v = value(i, name, inlineValue)) {
        if (v->empty()) result_.error = "--events needs a file name or -";
        o.eventsPath = *v;
      }
    } else if (name == "--script") {
      if (auto v = value(i, name, inlineValue)) {
        if (v->empty()) result_.error = "--script needs a file name";
        o.scriptPath = *v;
      }
    } else if (name == "--ads") {
      if (auto v = value(i, name, inlineValue)) {
        if (auto mode = engine::parseAdsMode(*v)) {
          o.ads = *mode;
        } else {
          result_.error = "--ads needs ok, nofill, offline, skip, noinit, empty or showfail, not \"" + *v + "\"";
        }
      }
    } else if (name == "--services") {
      if (auto v = value(i, name, inlineValue)) {
        if (auto mode = engine::parseServicesMode(*v)) {
          o.services = *mode;
        } else {
          result_.error = "--services needs ok or fail, not \"" + *v + "\"";
        }
      }
    } else {
      result_.error = "unknown option \"" + name + "\" (see --help)";
    }
  }

  const std::vector<std::string>& args_;
  ParseResult result_;
};

}  // namespace

ParseResult parseCommandLine(const std::vector<std::string>& args) { return Parser(args).parse(); }

const char* usage() {
  return "usage: citydrift [options]\n"
         "       citydrift save show [--data-dir DIR]\n"
         "       citydrift save reset [--yes] [--data-dir DIR]\n"
         "       citydrift leaderboard [--data-dir DIR]\n"
         "\n"
         "options:\n"
         "  --headless          run without a window, at a fixed frame time, as fast as possible\n"
         "  --dt SECONDS        frame time of a headless run (default 1/60)\n"
         "  --frames N          stop after N frames\n"
         "  --seconds S         stop after S seconds of unscaled time\n"
         "  --data-dir DIR      where the save store lives (default: $XDG_DATA_HOME/citydrift)\n"
         "  --screen WxH        screen size a headless run reports (default 1280x720)\n"
         "  --dpi N             dots per inch a headless run reports (default 96)\n"
         "  --events FILE       write the event stream, one JSON object a line (- for standard output)\n"
         "  --script FILE       drive a headless run from a script, one command a line\n"
         "  --ads MODE          the sandbox ad network: ok, nofill, offline, skip, noinit, empty, showfail\n"
         "  --services MODE     the local game services' sign-in: ok or fail\n"
         "  --help              show this text\n";
}

}  // namespace cd::app
