/*
 * Plays a parsed script against the runtime one command at a time and stops at the first that
 * fails. run hands each command to execute, which runs frames itself or passes the command on to
 * input, until or expect. Whatever steps the runtime goes through advance, where a quit or a spent
 * budget is noted in stop_ for run to act on. Checks and dumps run no frame, so they see the state
 * the previous command left. Log lines come in through noteLog and stay in logs_, where until
 * searches them.
 */
#include "app/script_runner.h"

#include <cmath>

#include "engine/core/control_escape.h"
#include "engine/core/scene_dump.h"
#include "engine/core/world.h"
#include "engine/input/recorder.h"
#include "platform/engine.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace cd::app {

using engine::inQuotes;

namespace {

const char* truth(bool b) { return b ? "true" : "false"; }

std::string fmtSeconds(double s) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g s", s);
  return buffer;
}

/// The active object with this name, else the first inactive one.
GameObject findAny(const std::string& name) {
  if (GameObject active = GameObject::find(name)) return active;
  auto* runtime = engine::Runtime::current();
  for (Id id : runtime->world().objects()) {
    if (GameObject o(id); o.name() == name) return o;
  }
  // An empty object tests false, which is how expect learns that nothing has the name.
  return {};
}

TouchPhase touchPhase(const std::string& word) {
  if (word == "began") return TouchPhase::Began;
  if (word == "moved") return TouchPhase::Moved;
  if (word == "stationary") return TouchPhase::Stationary;
  if (word == "cancelled") return TouchPhase::Canceled;
  // Any word not matched above ends the touch.
  return TouchPhase::Ended;
}

int pointerButton(const ScriptCommand& c) {
  // The button word is optional: "down" alone means the primary button, "down" with "right" the
  // secondary one.
  if (c.words.size() < 2) return Input::primaryButton;
  if (c.words[1] == "right") return Input::secondaryButton;
  return c.words[1] == "middle" ? Input::middleButton : Input::primaryButton;
}

}  // namespace

// The runtime, input and UI are held by reference and must outlive the runner. Without a
// frameBudget the run has no frame limit, and out stays open for the caller to close.
ScriptRunner::ScriptRunner(engine::Runtime& runtime, engine::InputState& input, engine::UiSystem& ui, float dt,
                           std::optional<std::int64_t> frameBudget, std::FILE* out)
    : runtime_(runtime), input_(input), ui_(ui), dt_(dt), budget_(frameBudget), out_(out) {}

void ScriptRunner::noteLog(std::string_view text) { logs_.emplace_back(text); }

bool ScriptRunner::advance() {
  if (runtime_.quitRequested()) {
    stop_ = Stop::Quit;
    return false;
  }
  // Checked before the step, so with a budget of 3 the fourth call runs nothing and returns false.
  // A script that needs exactly its budget therefore still passes.
  if (budget_ && framesRun_ >= *budget_) {
    stop_ = Stop::Budget;
    return false;
  }
  runtime_.step(dt_);
  ++framesRun_;
  // Tapped keys go up only after the step, so the frame just run saw them down. The list is then
  // emptied, or they would be released again after every later frame.
  for (Key k : releaseNextFrame_) input_.keyUp(k);
  releaseNextFrame_.clear();
  // A quit during this step is noted at once, but the call still returns true because the frame
  // did run; the next call returns false.
  if (runtime_.quitRequested()) stop_ = Stop::Quit;
  return true;
}

void ScriptRunner::report(const ScriptCommand& c, const Outcome& o) {
  runtime_.emit({{"event", "script"}, {"line", c.line}, {"ok", o.ok}, {"text", o.text}});
}

int ScriptRunner::run(const ParsedScript& script) {
  for (std::size_t i = 0; i < script.commands.size(); ++i) {
    const ScriptCommand& c = script.commands[i];
    // Only the following command knows that it shares this one's frame, so the flag is read one
    // ahead; the last command is never joined.
    const bool joined = i + 1 < script.commands.size() && script.commands[i + 1].sameFrame;
    // stop_ is not reset between calls, so once the run has stopped, a further call executes
    // nothing.
    const Outcome o = stop_ == Stop::None ? execute(c, joined) : Outcome{false, ""};
    if (stop_ == Stop::Quit) {
      // The game ended itself (exit confirmed): what was left is not run, and that is no failure.
      if (o.ok) report(c, o);
      // A command that came out ok is reported as done, so the skipped ones start after it; a
      // failed one is skipped itself. If the quit comes at the third command (i = 2), first is 3
      // or 2 accordingly.
      const std::size_t first = o.ok ? i + 1 : i;
      for (std::size_t j = first; j < script.commands.size(); ++j) {
        report(script.commands[j], {false, "not run: the game quit"});
      }
      // When the quit came during the last command, first is past the end and there are no lines
      // to name.
      if (first < script.commands.size()) {
        std::fprintf(stderr, "script: the game quit; lines %d to %d were not run\n", script.commands[first].line,
                     script.commands.back().line);
      }
      return 0;
    }
    // Comes before the outcome is looked at, because frames and wait return ok even when the
    // budget cut them short, and until returns an empty text.
    if (stop_ == Stop::Budget) {
      const std::string text = "the run's frame limit was reached";
      report(c, {false, text});
      std::fprintf(stderr, "script line %d: %s\n", c.line, text.c_str());
      return 1;
    }
    report(c, o);
    if (!o.ok) {
      std::fprintf(stderr, "script line %d: %s\n", c.line, o.text.c_str());
      return 1;
    }
  }
  return 0;
}

ScriptRunner::Outcome ScriptRunner::execute(const ScriptCommand& c, bool joined) {
  switch (c.op) {
    case ScriptOp::Frames: {
      // A fraction is cut off, and a count below 1 runs no frame. Leaving the loop early still
      // returns ok, as run judges the stop by stop_.
      const auto n = static_cast<std::int64_t>(c.numbers[0]);
      for (std::int64_t k = 0; k < n; ++k) {
        if (!advance()) break;
      }
      return {true, c.source};
    }
    case ScriptOp::Wait: {
      // The end is a point on the clock, not a count of frames, so it holds for any step. If a
      // wait of 0.5 from time 0 finds the clock at 0.4999999999, the allowance ends it there
      // instead of running one more frame.
      const double end = Time::unscaledTime() + c.numbers[0];
      // Frames until the unscaled clock covers the wait (a small allowance for rounding).
      while (Time::unscaledTime() + 1e-9 < end) {
        if (!advance()) break;
      }
      return {true, c.source};
    }
    // Runs no frame itself; the new step counts from the next frame on.
    case ScriptOp::Dt: dt_ = static_cast<float>(c.numbers[0]); return {true, c.source};
    case ScriptOp::UntilScene:
    case ScriptOp::UntilLog:
    case ScriptOp::UntilActive: return until(c);
    case ScriptOp::Click:
    case ScriptOp::Slider:
    case ScriptOp::Key:
    case ScriptOp::Pointer:
    case ScriptOp::Scroll:
    case ScriptOp::Touch:
    case ScriptOp::Axis:
    case ScriptOp::Accel:
    case ScriptOp::Menu:
    case ScriptOp::Bind:
    case ScriptOp::TouchScreen: return input(c, joined);
    case ScriptOp::ExpectScene:
    case ScriptOp::ExpectActive:
    case ScriptOp::ExpectText:
    case ScriptOp::ExpectEnabled: return expect(c);
    case ScriptOp::Dump: {
      // An indent of -1 keeps the JSON on one line, and the replace handler puts a substitute
      // character for invalid UTF-8 where dump would otherwise throw.
      const std::string json =
          engine::dumpScenes(runtime_).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
      std::fprintf(out_, "%s\n", json.c_str());
      // Flushed so that a reader of out gets the dump before later commands run.
      std::fflush(out_);
      return {true, c.source};
    }
    case ScriptOp::Screenshot:
      // A run that draws nothing warns and goes on, so one script serves both kinds of run.
      Screen::captureScreenshot(c.words[0]);
      return {true, c.source};
  }
  return {false, "unknown command"};
}

ScriptRunner::Outcome ScriptRunner::input(const ScriptCommand& c, bool joined) {
  // The point is the last two numbers, so commands with a number before it can share this: a touch
  // with 1, 120, 80 is finger 1 at (120, 80). With fewer than two numbers the point is a default
  // one, which those commands do not use.
  const Vector2 point = c.numbers.size() >= 2 ? Vector2{static_cast<float>(c.numbers[c.numbers.size() - 2]),
                                                        static_cast<float>(c.numbers.back())}
                                              : Vector2{};
  switch (c.op) {
    case ScriptOp::Click: {
      // Each check returns before the advance at the end, so a click that cannot be made costs no
      // frame.
      GameObject o = GameObject::find(c.words[0]);
      if (!o) return {false, "no active object named " + inQuotes(c.words[0])};
      auto button = o.getComponent<Button>();
      if (!button) return {false, inQuotes(c.words[0]) + " has no button"};
      if (!button->enabled) return {false, "the button on " + inQuotes(c.words[0]) + " is disabled"};
      ui_.queueClick(o);
      // The click goes to the UI and not through input_, so the recorder, if there is one, is told
      // of it here by name.
      if (engine::InputRecorder* recorder = input_.recorder()) recorder->click(c.words[0]);
      break;
    }
    case ScriptOp::Slider: {
      GameObject o = GameObject::find(c.words[0]);
      if (!o) return {false, "no active object named " + inQuotes(c.words[0])};
      auto slider = o.getComponent<Slider>();
      if (!slider) return {false, inQuotes(c.words[0]) + " has no slider"};
      if (!slider->enabled) return {false, "the slider on " + inQuotes(c.words[0]) + " is disabled"};
      ui_.queueSliderValue(o, static_cast<float>(c.numbers[0]));
      if (engine::InputRecorder* recorder = input_.recorder())
        recorder->slider(c.words[0], static_cast<float>(c.numbers[0]));
      break;
    }
    case ScriptOp::Key: {
      // The result is dereferenced directly, so words[1] must be a name keyFromName knows; the
      // menu and bind commands need the same of their words.
      const Key key = *keyFromName(c.words[1]);
      if (c.words[0] == "up") {
        input_.keyUp(key);
      } else {
        input_.keyDown(key);
        // advance releases the key after its next step. Taps joined on one frame are thus held
        // down together and released together.
        if (c.words[0] == "tap") releaseNextFrame_.push_back(key);
      }
      break;
    }
    case ScriptOp::Pointer:
      if (c.words[0] == "down")
        input_.pointerDown(point, pointerButton(c));
      else if (c.words[0] == "move")
        input_.pointerMove(point);
      else
        input_.pointerUp(point, pointerButton(c));
      break;
    case ScriptOp::Scroll: input_.scroll(static_cast<float>(c.numbers[0])); break;
    case ScriptOp::Touch: input_.touch(static_cast<int>(c.numbers[0]), touchPhase(c.words[0]), point); break;
    case ScriptOp::Axis: input_.setAxis(c.words[0], static_cast<float>(c.numbers[0])); break;
    case ScriptOp::Accel:
      input_.setAcceleration(
          {static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1]), static_cast<float>(c.numbers[2])});
      break;
    case ScriptOp::Menu: input_.menuMove(*engine::menuMoveFromName(c.words[0])); break;
    // A key the input refuses stays as it was, as it does for a player.
    case ScriptOp::Bind: input_.bindKey(*engine::drivingActionFromName(c.words[0]), *keyFromName(c.words[1])); break;
    case ScriptOp::TouchScreen: input_.reportTouchScreen(); break;
    default: break;
  }
  // Joined inputs pile up until the first command that is not joined, whose one frame takes them
  // all. The result of advance can be dropped because run reads stop_.
  if (!joined) advance();
  return {true, c.source};
}

ScriptRunner::Outcome ScriptRunner::until(const ScriptCommand& c) {
  // Only lines logged from here on count, so an earlier match does not satisfy the wait. An index
  // stays valid while logs_ grows during the frames below.
  const std::size_t logsBefore = logs_.size();
  auto reached = [&]() -> bool {
    switch (c.op) {
      case ScriptOp::UntilScene: return SceneManager::activeSceneName() == c.words[0];
      case ScriptOp::UntilLog:
        for (std::size_t i = logsBefore; i < logs_.size(); ++i) {
          if (logs_[i].find(c.words[0]) != std::string::npos) return true;
        }
        return false;
      // A name that finds nothing counts as inactive here, whereas expect fails when no object has
      // the name.
      default: return static_cast<bool>(GameObject::find(c.words[0])) == c.flag;
    }
  };
  const double limit = Time::unscaledTime() + c.timeout;
  while (!reached()) {
    // The condition is tested before the limit, so one met by the last frame in time still
    // succeeds, and one that holds already runs no frame.
    if (Time::unscaledTime() + 1e-9 >= limit) {
      switch (c.op) {
        case ScriptOp::UntilScene:
          return {false, "scene " + inQuotes(c.words[0]) + " not loaded within " + fmtSeconds(c.timeout) +
                             " (the scene is " + inQuotes(SceneManager::activeSceneName()) + ")"};
        case ScriptOp::UntilLog:
          return {false, "no log line containing " + inQuotes(c.words[0]) + " within " + fmtSeconds(c.timeout)};
        default:
          return {false, inQuotes(c.words[0]) + " not " + (c.flag ? "active" : "inactive") + " within " +
                             fmtSeconds(c.timeout)};
      }
    }
    // The text is left empty because run puts its own message for a quit or a spent budget in its
    // place.
    if (!advance()) return {false, ""};
  }
  return {true, c.source};
}

ScriptRunner::Outcome ScriptRunner::expect(const ScriptCommand& c) {
  switch (c.op) {
    case ScriptOp::ExpectScene: {
      const std::string& scene = SceneManager::activeSceneName();
      if (scene == c.words[0]) return {true, c.source};
      return {false, "expected scene " + inQuotes(c.words[0]) + ", found " + inQuotes(scene)};
    }
    case ScriptOp::ExpectActive: {
      // Inactive objects must be found too, or expecting one to be inactive could not succeed.
      GameObject o = findAny(c.words[0]);
      if (!o) return {false, "no object named " + inQuotes(c.words[0])};
      const bool active = o.activeInHierarchy();
      if (active == c.flag) return {true, c.source};
      return {false, "expected " + inQuotes(c.words[0]) + " active " + truth(c.flag) + ", found " + truth(active)};
    }
    case ScriptOp::ExpectText: {
      GameObject o = findAny(c.words[0]);
      if (!o) return {false, "no object named " + inQuotes(c.words[0])};
      auto label = o.getComponent<Label>();
      if (!label) return {false, inQuotes(c.words[0]) + " has no label"};
      if (label->text == c.words[1]) return {true, c.source};
      return {false, "expected " + inQuotes(c.words[0]) + " to read " + inQuotes(c.words[1]) + ", found " +
                         inQuotes(label->text)};
    }
    case ScriptOp::ExpectEnabled: {
      GameObject o = findAny(c.words[0]);
      if (!o) return {false, "no object named " + inQuotes(c.words[0])};
      // Stays empty when the object has none of the three, which is a different failure from being
      // disabled. The first one found decides: with both a button and a sprite, the button's state
      // is compared.
      std::optional<bool> enabled;
      if (auto b = o.getComponent<Button>())
        enabled = b->enabled;
      else if (auto s = o.getComponent<Slider>())
        enabled = s->enabled;
      else if (auto p = o.getComponent<Sprite>())
        enabled = p->enabled;
      if (!enabled) return {false, inQuotes(c.words[0]) + " has no button, slider or sprite"};
      if (*enabled == c.flag) return {true, c.source};
      return {false, "expected " + inQuotes(c.words[0]) + " enabled " + truth(c.flag) + ", found " + truth(*enabled)};
    }
    default: return {false, "unknown command"};
  }
}

}  // namespace cd::app
