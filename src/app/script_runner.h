#pragma once
// Drives a headless run from a script, as a player would, and checks what a player sees.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/script.h"
#include "engine/core/runtime.h"
#include "engine/input/state.h"
#include "engine/ui/system.h"

namespace cd::app {

class ScriptRunner {
 public:
  /// frameBudget bounds the whole run (--frames / --seconds); dumps go to out.
  ScriptRunner(engine::Runtime& runtime, engine::InputState& input, engine::UiSystem& ui, float dt,
               std::optional<std::int64_t> frameBudget, std::FILE* out);

  /// Runs every command; 0 when all held or the game quit by itself, 1 otherwise.
  int run(const ParsedScript& script);
  /// Every log line of the run, so `until-log` can wait for one.
  void noteLog(std::string_view text);

 private:
  struct Outcome {
    bool ok;
    std::string text;
  };
  enum class Stop { None, Quit, Budget };

  /// joined: the next line gives its input in this line's frame.
  Outcome execute(const ScriptCommand& c, bool joined);
  Outcome input(const ScriptCommand& c, bool joined);
  Outcome until(const ScriptCommand& c);
  Outcome expect(const ScriptCommand& c);
  /// Runs one frame; false when the run has to stop.
  bool advance();
  void report(const ScriptCommand& c, const Outcome& o);

  engine::Runtime& runtime_;
  engine::InputState& input_;
  engine::UiSystem& ui_;
  float dt_;
  std::optional<std::int64_t> budget_;
  std::int64_t framesRun_ = 0;
  std::FILE* out_;
  std::vector<Key> releaseNextFrame_;
  std::vector<std::string> logs_;
  Stop stop_ = Stop::None;
};

}  // namespace cd::app
