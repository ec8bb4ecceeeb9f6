/*
 * Turns the program's arguments into checked options, or into a one-line error or the text for
 * help and version. The Parser's constructor declares the options to CLI11, which only stores
 * their texts in Raw. After a successful parse, check settles the command and refuses options that
 * do not belong to it, and for a run checkPlay converts the texts to values. The first failure
 * ends the work; options filled in before it stay in the result, so a caller has to look at the
 * error first. frameBudget later merges the two limits on a run's length into one.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <limits>

#include "app/number_text.h"
#include "engine/core/control_escape.h"
#include "scenes/car_models.h"

namespace cd::app {

using engine::escapeControls;
using engine::inQuotes;

namespace {

constexpr double maxDpi = 10000.0;
constexpr int maxScreenSide = 65535;
constexpr int maxFps = 1000;
// The check of --car and its message follow this count, while the option's help text spells out 0
// to 5 by hand.
constexpr int carCount = scenes::playerCarCount;
// Frame counts stay well inside 64 bits, so a budget and a frame number never overflow.
constexpr double maxFrames = 9.0e18;

/// The double as the float it becomes, when it is within the float range.
std::optional<float> asFloat(double value) {
  // Checked before the cast, since converting a double beyond the float range is undefined. A tiny
  // value still passes and may round to 0, which the caller has to deal with.
  if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(value);
}

// Splits at the first lower-case x, so 1280X720 is refused. The outputs are written only once both
// sides have passed, so after a failure they still hold what they held before.
bool parseScreen(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  std::int64_t w = 0;
  std::int64_t h = 0;
  if (!parseWhole(text.substr(0, x), w) || !parseWhole(text.substr(x + 1), h)) return false;
  // The limits are tested on the 64-bit values, before they are narrowed to int.
  if (w <= 0 || h <= 0 || w > maxScreenSide || h > maxScreenSide) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

/// The raw texts of the options; checked once CLI11 has sorted out which is which.
struct Raw {
  bool headless = false;
  bool offscreen = false;
  bool autopilot = false;
  std::string dt, frames, seconds, screen, dpi, events, script, scene, car, drive, seed, ads, services, servicesUrl;
  std::string record;
  std::string raceRecord;
  std::string verify;
  std::string ghostOut;
  std::string ghost;
  std::string ghostFolder;
  std::vector<std::string> ghostFiles;
  std::string soundOut;
  // Two texts, because the folder may be named before the subcommand or after it; check works out
  // which one was given. The subcommands share the second, as a command line reaches just one of
  // them.
  std::string dataDir, subDataDir;
  bool yes = false;
  bool fullscreen = false, stats = false;
  std::string fps;
};

// Good for one command line: result_ collects the outcome as the checks go. CLI11 keeps references
// to the strings and flags in raw_, so the object must stay where it was built.
class Parser {
 public:
  Parser() : app_("A single-player city drift game.", "citydrift") {
    app_.set_help_flag("-h,--help", "print this help and exit");
    app_.set_version_flag("--version", std::string("citydrift ") + CITYDRIFT_VERSION, "print the version and exit");
    // No subcommand at all is allowed and means a run of the game; two at the top level are an
    // error.
    app_.require_subcommand(0, 1);
    // Registers an option of a run and notes it in play_, which is how check can refuse it beside
    // a subcommand. A flag does not come through here and has to be pushed by hand; one left out
    // of play_ would be silently accepted with, say, leaderboard.
    auto option = [this](const char* name, std::string& into, const char* type, const char* help) {
      CLI::Option* o = app_.add_option(name, into, help)->type_name(type);
      play_.push_back(o);
      return o;
    };
    // Without disable_flag_override CLI11 would accept --headless=false; with it that is an error,
    // which describe words as "takes no value".
    play_.push_back(
        app_.add_flag("--headless", raw_.headless, "run without a window, at a fixed frame time, as fast as possible")
            ->disable_flag_override());
    play_.push_back(
        app_.add_flag("--offscreen", raw_.offscreen,
                      "like --headless, but draw each frame with OpenGL in a hidden window (no display needed)")
            ->disable_flag_override());
    play_.push_back(
        app_.add_flag("--autopilot", raw_.autopilot, "the player's car drives itself, drifting where there is room")
            ->disable_flag_override());
    drive_ =
        option("--autopilot-drive", raw_.drive, "city|plaza",
               "how --autopilot drives: through the city to the pickups (the default) or round the start plaza only");
    dt_ = option("--dt", raw_.dt, "S", "frame time of a headless run in seconds (default 1/60)");
    frames_ = option("--frames", raw_.frames, "N", "stop after N frames");
    seconds_ = option("--seconds", raw_.seconds, "S", "stop after S seconds of unscaled time");
    screen_ = option("--screen", raw_.screen, "WxH", "screen size a headless run reports (default 1280x720)");
    dpi_ = option("--dpi", raw_.dpi, "N", "dots per inch a headless run reports, 0 for none (default 96)");
    events_ = option("--events", raw_.events, "FILE",
                     "write the event stream, one JSON object a line (- for standard output)");
    script_ = option("--script", raw_.script, "FILE", "drive a headless run from a script, one command a line");
    record_ = option("--record", raw_.record, "FILE", "write the run's input as a script that replays it headless");
    raceRecord_ = option("--race-record", raw_.raceRecord, "FILE",
                         "write each race's recording there at its game over (citydrift verify replays it)");
    soundOut_ = option("--sound-out", raw_.soundOut, "FILE",
                       "mix the run's sound into a WAV file at the game's own pace, instead of the speakers");
    scene_ = option("--scene", raw_.scene, "NAME", "start in this scene instead of the start-up (a test track, say)");
    car_ = option("--car", raw_.car, "N",
                  "race car N (0 to 5) in a run started with --scene city, whatever the save holds");
    seed_ = option("--seed", raw_.seed, "N",
                   "seed of the shared random generator, to replay a run (default: from the clock)");
    ads_ =
        option("--ads", raw_.ads, "MODE", "the sandbox ad network: ok, nofill, offline, skip, noinit, empty, showfail");
    services_ = option("--services", raw_.services, "MODE",
                       "the game services: the local stand-in's sign-in ok or fail, or online (--services-url)");
    servicesUrl_ = option("--services-url", raw_.servicesUrl, "URL",
                          "the online service's address for --services online: http://HOST:PORT");
    // Kept in a member besides play_, as checkWindowOptions has to know whether it was given and
    // what it is called.
    fullscreen_ = app_.add_flag("--fullscreen", raw_.fullscreen, "open the window on the whole screen (F11 switches)")
                      ->disable_flag_override();
    play_.push_back(fullscreen_);
    fps_ = option("--fps", raw_.fps, "N", "cap a window run at N frames a second (vsync paces it anyway)");
    play_.push_back(
        app_.add_flag("--stats", raw_.stats, "print frame-time percentiles at exit: game CPU, render, frame")
            ->disable_flag_override());
    // Not put in play_, because the save, leaderboard and ghost commands work on a data folder
    // too.
    dataDir_ = addDataDir(app_, raw_.dataDir);
    save_ = app_.add_subcommand("save", "inspect or reset the save store");
    // A bare "save" thus fails in CLI11 with a RequiredError, which describe turns into a hint to
    // say show or reset.
    save_->require_subcommand(1);
    show_ = save_->add_subcommand("show", "list the saved entries: name, value, and ok or damaged");
    reset_ = save_->add_subcommand("reset", "delete every saved entry, after asking");
    leaderboard_ = app_.add_subcommand("leaderboard", "print the local leaderboard, best first");
    // An option of a run, in spite of its place among the subcommands: it goes through the helper
    // and so into play_.
    ghostOption_ = option("--ghost", raw_.ghost, "FILE", "race against this ghost file rather than the car's kept one");
    ghost_ = app_.add_subcommand("ghost", "move kept ghosts between data folders");
    ghost_->require_subcommand(1);
    ghostExport_ = ghost_->add_subcommand("export", "write each car's kept ghost into a folder as carN.ghost");
    ghostExport_->add_option("FOLDER", raw_.ghostFolder, "where the ghost files go")->required();
    ghostImport_ =
        ghost_->add_subcommand("import", "keep ghost files as their cars' ghosts, where they beat the kept ones");
    ghostImport_->add_option("FILE", raw_.ghostFiles, "ghost files")->required();
    verify_ = app_.add_subcommand("verify", "replay a race recording headless and print its result as one JSON line");
    verify_->add_option("FILE", raw_.verify, "the race recording")->required();
    // Before the subcommand or after it, as --data-dir.
    for (CLI::App* where : {&app_, verify_}) {
      // Both options write the same string, so the text alone cannot show that the name was given
      // twice; check counts the two options for that.
      ghostOuts_.push_back(
          where->add_option("--ghost-out", raw_.ghostOut, "verify: also write the replayed race's ghost file there")
              ->type_name("FILE"));
    }
    // verify has no entry here, since it does not take a data folder.
    subDataDirs_ = {addDataDir(*show_, raw_.subDataDir), addDataDir(*reset_, raw_.subDataDir),
                    addDataDir(*leaderboard_, raw_.subDataDir), addDataDir(*ghostExport_, raw_.subDataDir),
                    addDataDir(*ghostImport_, raw_.subDataDir)};
    reset_->add_flag("--yes", raw_.yes, "delete without asking")->disable_flag_override();
  }

  ParseResult parse(const std::vector<std::string>& args) {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // CLI11 reports help and version by throwing, and both types derive from ParseError. Their
    // handlers must stay ahead of the general one, or asking for help would come out as an error.
    try {
      app_.parse(reversed);
    } catch (const CLI::CallForHelp&) {
      result_.options.command = Command::Help;
      result_.output = app_.help();
      return result_;
    } catch (const CLI::CallForVersion& e) {
      result_.options.command = Command::Version;
      result_.output = std::string(e.what()) + "\n";
      return result_;
    } catch (const CLI::ParseError& e) {
      return fail(describe(e));
    } catch (const std::exception& e) {
      return fail(e.what());
    }
    // Reached only when CLI11 accepted the arguments. It reports through result_, so the result is
    // returned the same way whether it passed or failed.
    check();
    return result_;
  }

 private:
  static CLI::Option* addDataDir(CLI::App& app, std::string& into) {
    return app.add_option("--data-dir", into, "where the save store lives (default $XDG_DATA_HOME/citydrift)")
        ->type_name("DIR");
  }

  /// Escaping keeps the message on one line, whatever the arguments it echoes hold.
  ParseResult& fail(const std::string& message) {
    // Sets the error and nothing else. Callers have to return right after it, or a later failure
    // would replace the message.
    result_.error = escapeControls(message);
    return result_;
  }

  /// The command the arguments reached, for messages: "", " for save show", ...
  std::string where() const {
    // The nested commands are asked, not save or ghost themselves, so a bare save or ghost gives
    // the empty text, as a plain run does.
    if (show_->parsed()) return " for save show";
    if (reset_->parsed()) return " for save reset";
    if (leaderboard_->parsed()) return " for leaderboard";
    if (verify_->parsed()) return " for verify";
    if (ghostExport_->parsed()) return " for ghost export";
    if (ghostImport_->parsed()) return " for ghost import";
    return "";
  }

  /// CLI11's messages in our words.
  std::string describe(const CLI::ParseError& e) const {
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
      // "The following argument was not expected: ARG"
      const std::string what = e.what();
      const auto colon = what.find(": ");
      // For "save show --foo" this reads "unknown argument for save show: --foo (see --help)". If
      // CLI11's message has no colon, it is quoted whole.
      return "unknown argument" + where() + ": " + (colon == std::string::npos ? what : what.substr(colon + 2)) +
             " (see --help)";
    }
    if (save_->parsed() && dynamic_cast<const CLI::RequiredError*>(&e)) return "save: say show or reset";
    if (verify_->parsed() && dynamic_cast<const CLI::RequiredError*>(&e))
      return "verify needs a race recording's file name";
    // export and import are asked before ghost: the parent counts as parsed along with its child,
    // so asked first it would answer a missing folder with "say export or import".
    if (ghostExport_->parsed() && dynamic_cast<const CLI::RequiredError*>(&e)) return "ghost export needs a folder";
    if (ghostImport_->parsed() && dynamic_cast<const CLI::RequiredError*>(&e)) return "ghost import needs ghost files";
    if (ghost_->parsed() && dynamic_cast<const CLI::RequiredError*>(&e)) return "ghost: say export or import";
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
      // CLI11 names the option first: "--frames: 1 required N missing".
      const std::string what = e.what();
      std::string name = what.substr(0, what.find_first_of(": "));
      if (name.rfind("--", 0) != 0) name = "--" + name;  // flags are named without their dashes
      // The cases are told apart by CLI11's wording. A mismatch with none of these phrases falls
      // through to CLI11's own message below.
      if (what.find("flag override") != std::string::npos) return name + " takes no value";
      if (what.find("missing") != std::string::npos) return name + " needs a value";
      if (what.find("At Most") != std::string::npos) return name + " is given more than once";
    }
    return e.what();
  }

  // Counts appearances on the command line, so a value given explicitly can be told from a default
  // even when the two are equal.
  bool given(const CLI::Option* option) const { return option->count() > 0; }

  /// A given option's value into `to`; false, with `needs` as the failure, when it is empty.
  bool takeNamed(const CLI::Option* option, const std::string& value, const char* needs,
                 std::optional<std::string>& to) {
    // An option that was not given is a success and leaves `to` alone, which lets the caller chain
    // many of these with &&.
    if (!given(option)) return true;
    if (value.empty()) {
      fail(needs);
      return false;
    }
    to = value;
    return true;
  }

  void check() {
    Options& o = result_.options;
    // The command is settled first, because the tests below depend on it. When none of these
    // subcommands was parsed it keeps its initial value. At most one branch can apply, so their
    // order does not matter.
    if (show_->parsed())
      o.command = Command::SaveShow;
    else if (reset_->parsed())
      o.command = Command::SaveReset;
    else if (leaderboard_->parsed())
      o.command = Command::Leaderboard;
    else if (verify_->parsed())
      o.command = Command::Verify;
    else if (ghostExport_->parsed())
      o.command = Command::GhostExport;
    else if (ghostImport_->parsed())
      o.command = Command::GhostImport;
    o.verifyPath = raw_.verify;
    if (given(ghostOuts_[0]) && given(ghostOuts_[1])) {
      fail("--ghost-out is given twice");
      return;
    }
    // When neither was given this picks the second, whose count is 0, so the two tests that follow
    // let it pass.
    const CLI::Option* ghostOut = given(ghostOuts_[0]) ? ghostOuts_[0] : ghostOuts_[1];
    // Catches the program-level option with another command and also with none, where there is no
    // replay to take a ghost from.
    if (given(ghostOut) && o.command != Command::Verify) {
      fail("--ghost-out is an option of the verify command");
      return;
    }
    if (!takeNamed(ghostOut, raw_.ghostOut, "--ghost-out needs a file name", o.ghostOutPath)) return;
    o.ghostFolder = raw_.ghostFolder;
    o.ghostFiles = raw_.ghostFiles;
    o.yes = raw_.yes;

    if (o.command != Command::Play) {
      // Names the first offender in order of declaration: "--frames 10 leaderboard" fails with
      // "--frames is an option of a run, not of the leaderboard command".
      for (const CLI::Option* option : play_) {
        if (given(option)) {
          const char* command = o.command == Command::Leaderboard   ? "leaderboard"
                                : o.command == Command::Verify      ? "verify"
                                : o.command == Command::GhostExport ? "ghost export"
                                : o.command == Command::GhostImport ? "ghost import"
                                                                    : "save";
          fail(option->get_name() + " is an option of a run, not of the " + std::string(command) + " command");
          return;
        }
      }
    }
    const bool subGiven = std::any_of(subDataDirs_.begin(), subDataDirs_.end(), [this](auto* d) { return given(d); });
    // Both places write different strings, so without this test one of two folders would be
    // dropped without a word.
    if (given(dataDir_) && subGiven) {
      fail("--data-dir is given twice");
      return;
    }
    if (o.command == Command::Verify && given(dataDir_)) {
      fail("--data-dir: verify replays in a throw-away folder of its own");
      return;
    }
    if (given(dataDir_) || subGiven) {
      // Just one of the two was given here, as both together were refused above; the choice sets
      // no precedence.
      const std::string& dir = given(dataDir_) ? raw_.dataDir : raw_.subDataDir;
      if (dir.empty()) {
        fail("--data-dir needs a folder");
        return;
      }
      o.dataDir = dir;
    }
    // The other commands need no such conversion: with them, an option of a run has already ended
    // in a failure.
    if (o.command == Command::Play) checkPlay();
  }

  // Converts the options of a run in an order that matters: --dt comes before --seconds, which
  // divides by it, and --scene before --car, which looks at the scene. Each failure returns at
  // once, so the user sees one message at a time.
  void checkPlay() {
    Options& o = result_.options;
    o.headless = raw_.headless;
    o.offscreen = raw_.offscreen;
    if (o.headless && o.offscreen) {
      fail("--headless and --offscreen do not go together: one draws nothing, the other draws offscreen");
      return;
    }
    o.autopilot = raw_.autopilot;
    if (given(drive_)) {
      // The word is checked before the pairing with --autopilot, so a misspelt drive is reported
      // as such even when the flag is absent too.
      if (raw_.drive != "city" && raw_.drive != "plaza") {
        fail("--autopilot-drive needs city or plaza, not " + inQuotes(raw_.drive));
        return;
      }
      if (!o.autopilot) {
        fail("--autopilot-drive goes with --autopilot");
        return;
      }
      o.cityDrive = raw_.drive == "city";
    }
    o.stats = raw_.stats;
    // The message has already been set there, so only the return is left to do.
    if (!checkWindowOptions()) return;
    if (given(dt_)) {
      const std::optional<float> f = parseFrameTime(raw_.dt);
      if (!f) {
        fail("--dt needs a frame time from 0.0001 to 0.333 seconds, not " + inQuotes(raw_.dt));
        return;
      }
      o.dt = *f;
    }
    if (given(frames_)) {
      std::int64_t n = 0;
      // Zero is accepted and gives a budget of no frames.
      if (!parseWhole(raw_.frames, n) || n < 0) {
        fail("--frames needs a whole number of frames, not " + inQuotes(raw_.frames));
        return;
      }
      o.frames = n;
    }
    if (given(seconds_)) {
      double s = 0;
      if (!parseFinite(raw_.seconds, s) || s < 0.0) {
        fail("--seconds needs a number of seconds, not " + inQuotes(raw_.seconds));
        return;
      }
      // Keeps the cast to 64 bits in frameBudget within range: at a --dt of 0.01, 1e17 seconds
      // would be 1e19 frames and is refused. Written as a negated <= so that a quotient that is
      // not a number fails as well; one that overflows to infinity fails either way.
      if (!(s / static_cast<double>(o.dt) <= maxFrames)) {
        fail("--seconds " + raw_.seconds + " needs more frames than a run can count at this --dt");
        return;
      }
      o.seconds = s;
    }
    // Writes straight into the options, which is fine because parseScreen leaves them untouched
    // when it fails.
    if (given(screen_) && !parseScreen(raw_.screen, o.screenWidth, o.screenHeight)) {
      fail("--screen needs WIDTHxHEIGHT in pixels, such as 1280x720, not " + inQuotes(raw_.screen));
      return;
    }
    if (given(dpi_)) {
      double dpi = 0;
      // Text that is no number and a number too large for a float both end as nullopt and share
      // one message.
      const std::optional<float> f = parseFinite(raw_.dpi, dpi) ? asFloat(dpi) : std::nullopt;
      // 0 stands for a screen that reports no density; a tiny value that rounds to 0 is refused.
      if (!f || !(dpi == 0.0 || (*f > 0.0f && *f <= maxDpi))) {
        fail("--dpi needs 0 (none reported) or a positive number of dots per inch up to 10000, not " +
             inQuotes(raw_.dpi));
        return;
      }
      // A typed -0 compares equal to 0 and is stored as plain 0.
      o.dpi = dpi == 0.0 ? 0.0f : *f;
    }
    // The && stops at the first empty value, so its message is not overwritten by a later one.
    const bool named = takeNamed(events_, raw_.events, "--events needs a file name or -", o.eventsPath) &&
                       takeNamed(script_, raw_.script, "--script needs a file name", o.scriptPath) &&
                       takeNamed(ghostOption_, raw_.ghost, "--ghost needs a file name", o.ghostPath) &&
                       takeNamed(raceRecord_, raw_.raceRecord, "--race-record needs a file name", o.raceRecordPath) &&
                       takeNamed(record_, raw_.record, "--record needs a file name", o.recordPath) &&
                       takeNamed(soundOut_, raw_.soundOut, "--sound-out needs a file name", o.soundOutPath) &&
                       takeNamed(scene_, raw_.scene, "--scene needs a scene name", o.scene);
    if (!named) return;
    if (given(car_)) {
      std::int64_t car = 0;
      if (!parseWhole(raw_.car, car) || car < 0 || car >= carCount) {
        fail("--car needs a car number from 0 to " + std::to_string(carCount - 1) + ", not " + inQuotes(raw_.car));
        return;
      }
      // Any other start loads the saved car over it.
      if (o.scene != std::optional<std::string>("city")) {
        fail("--car goes with --scene city: other scenes choose the car from the save");
        return;
      }
      o.car = static_cast<int>(car);
    }
    if (given(seed_)) {
      // Unsigned, so the upper half of the 64-bit range works as a seed; a signed value would stop
      // at 9223372036854775807.
      std::uint64_t seed = 0;
      if (!parseWhole(raw_.seed, seed)) {
        fail("--seed needs a whole number from 0 to 18446744073709551615, not " + inQuotes(raw_.seed));
        return;
      }
      o.seed = seed;
    }
    if (given(ads_)) {
      const auto mode = engine::parseAdsMode(raw_.ads);
      if (!mode) {
        fail("--ads needs ok, nofill, offline, skip, noinit, empty or showfail, not " + inQuotes(raw_.ads));
        return;
      }
      o.ads = *mode;
    }
    // "online" is handled apart from the modes parseServicesMode reads: o.services keeps its
    // default then, and the parsed address is stored in o.serviceUrl.
    const bool online = given(services_) && raw_.services == "online";
    if (given(services_) && !online) {
      const auto mode = engine::parseServicesMode(raw_.services);
      if (!mode) {
        fail("--services needs ok, fail or online, not " + inQuotes(raw_.services));
        return;
      }
      o.services = *mode;
    }
    // True when just one of the pair is there. Both together or neither passes; the message
    // depends on which half is missing.
    if (online != given(servicesUrl_)) {
      fail(online ? "--services online needs --services-url URL" : "--services-url goes with --services online");
      return;
    }
    if (online) {
      std::string error;
      // An empty result means the address was refused, and `error` then supplies the reason for
      // the message.
      o.serviceUrl = engine::parseServiceUrl(raw_.servicesUrl, error);
      if (!o.serviceUrl) {
        fail("--services-url " + inQuotes(raw_.servicesUrl) + ": " + error);
        return;
      }
    }
  }

  /// --fullscreen and --fps shape the window, which runs without --headless, --offscreen or --script only.
  bool checkWindowOptions() {
    Options& o = result_.options;
    // The first reason that holds is the one named: with both --headless and --script, the message
    // speaks of --headless. Null means a window run, where both options are allowed.
    const char* without = raw_.headless    ? "--headless"
                          : raw_.offscreen ? "--offscreen"
                          : given(script_) ? "--script (a scripted run is headless)"
                                           : nullptr;
    for (const CLI::Option* option : {fullscreen_, fps_}) {
      if (given(option) && without) {
        fail(option->get_name() + " is an option of a window run; it does not go with " + without);
        return false;
      }
    }
    o.fullscreen = raw_.fullscreen;
    if (given(fps_)) {
      std::int64_t fps = 0;
      // The range is tested in 64 bits, so the cast to int below cannot lose anything.
      if (!parseWhole(raw_.fps, fps) || fps < 1 || fps > maxFps) {
        fail("--fps needs a whole number of frames a second from 1 to 1000, not " + inQuotes(raw_.fps));
        return false;
      }
      o.fps = static_cast<int>(fps);
    }
    return true;
  }

  // Owns the options and subcommands; the CLI pointers below point into it and are valid as long
  // as it lives.
  CLI::App app_;
  Raw raw_;
  std::vector<CLI::Option*> play_;  // every option of a run, for the check against subcommands
  CLI::Option* dt_ = nullptr;
  CLI::Option* frames_ = nullptr;
  CLI::Option* seconds_ = nullptr;
  CLI::Option* screen_ = nullptr;
  CLI::Option* dpi_ = nullptr;
  CLI::Option* events_ = nullptr;
  CLI::Option* script_ = nullptr;
  CLI::Option* record_ = nullptr;
  CLI::Option* raceRecord_ = nullptr;
  CLI::App* verify_ = nullptr;
  std::vector<CLI::Option*> ghostOuts_;  // the program's, then verify's
  CLI::App* ghost_ = nullptr;
  CLI::App* ghostExport_ = nullptr;
  CLI::App* ghostImport_ = nullptr;
  CLI::Option* ghostOption_ = nullptr;
  CLI::Option* soundOut_ = nullptr;
  CLI::Option* scene_ = nullptr;
  CLI::Option* seed_ = nullptr;
  CLI::Option* car_ = nullptr;
  CLI::Option* drive_ = nullptr;
  CLI::Option* ads_ = nullptr;
  CLI::Option* services_ = nullptr;
  CLI::Option* servicesUrl_ = nullptr;
  CLI::Option* fullscreen_ = nullptr;
  CLI::Option* fps_ = nullptr;
  CLI::Option* dataDir_ = nullptr;
  // One for each subcommand that takes a folder. They all write raw_.subDataDir, so check only has
  // to know whether any was given.
  std::vector<CLI::Option*> subDataDirs_;
  CLI::App* save_ = nullptr;
  CLI::App* show_ = nullptr;
  CLI::App* reset_ = nullptr;
  CLI::App* leaderboard_ = nullptr;
  ParseResult result_;
};

}  // namespace

// Builds a new Parser for every call, so nothing carries over from one command line to the next;
// the result is copied out before the Parser goes away.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
  try {
    return Parser().parse(args);
  } catch (const std::exception& e) {
    // Building the parser allocates; running out of memory is still one line, not a crash.
    ParseResult failed;
    failed.error = escapeControls(e.what());
    return failed;
  }
}

// The number of frames after which a run stops, or nullopt when neither limit was given. Relies on
// the checks made in parsing: dt is above 0 and the quotient fits 64 bits.
std::optional<std::int64_t> frameBudget(const Options& o) {
  std::optional<std::int64_t> budget = o.frames;
  if (o.seconds) {
    // The small allowance keeps 1.0 / (1/60) from rounding up to 61 frames.
    const auto bySeconds = static_cast<std::int64_t>(std::ceil(*o.seconds / static_cast<double>(o.dt) - 1e-6));
    // With both limits the smaller wins: --frames 100 and --seconds 1 at 1/60 stop after 60
    // frames.
    if (!budget || bySeconds < *budget) budget = bySeconds;
  }
  return budget;
}

}  // namespace cd::app
