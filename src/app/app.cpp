#include "app/app.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/command_line.h"
#include "app/control_escape.h"
#include "app/data_dir.h"
#include "app/event_stream.h"
#include "app/leaderboard_command.h"
#include "app/save_command.h"
#include "app/script_file.h"
#include "app/script_runner.h"
#include "engine/audio_system.h"
#include "engine/gl_display.h"
#include "engine/input_state.h"
#include "engine/physics_system.h"
#include "engine/render_system.h"
#include "engine/runtime.h"
#include "engine/sqlite_settings_store.h"
#include "engine/ui_system.h"
#include "engine/url_opener.h"
#include "platform/log.h"
#include "scenes/scenes.h"

namespace cd::app {

namespace {

int badCommandLine(const std::string& message) {
  std::fprintf(stderr, "citydrift: %s\n", message.c_str());
  return 2;
}

void printLogLine(LogLevel level, std::string_view text) {
  std::fprintf(stderr, "%s: %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
}

/// The engine's part of a run, over once the runtime is gone; returns the exit code.
int runGame(const Options& o, const std::optional<ParsedScript>& script, EventStream* events) {
  engine::RuntimeConfig config;
  config.headless = !o.offscreen;
  config.screenWidth = o.screenWidth;
  config.screenHeight = o.screenHeight;
  config.dpi = o.dpi;
  // The one place a run reads the OS clock: a seed nobody chose; the stream records it.
  config.seed = o.seed.value_or(
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  engine::Runtime runtime(config);
  // Visibility comes before UI events in the frame, so this system is added first.
  engine::RenderSystem render;
  engine::PhysicsSystem physics;
  engine::InputState input;
  std::optional<Autopilot> autopilot;
  if (o.autopilot) autopilot.emplace(runtime, input);
  engine::UiSystem ui;
  engine::AudioSystem audio;
  std::unique_ptr<engine::GlDisplay> display;
  if (o.offscreen) {
    const engine::GlContextOptions window{
        .width = o.screenWidth, .height = o.screenHeight, .visible = false, .offscreen = true, .vsync = false};
    std::string error;
    display = engine::GlDisplay::open(render, window, error);
    if (!display) {
      std::fprintf(stderr, "citydrift: --offscreen: %s\n", error.c_str());
      return 1;
    }
  }
  const auto budget = frameBudget(o);
  ScriptRunner runner(runtime, input, ui, o.dt, budget, stdout);
  // The sinks come first: opening the data folder's files may already warn.
  runtime.setLogSink([&runner](LogLevel level, std::string_view text) {
    printLogLine(level, text);
    runner.noteLog(text);
  });
  if (events) runtime.setEventSink([events](const engine::JsonEvent& e) { events->write(e); });
  runtime.emit({{"event", "run"}, {"seed", config.seed}});
  runtime.setUrlHandler([](const std::string& address) {
    if (!engine::openWithSystemHandler(address)) Log::warning("could not start the system's handler for an address");
  });

  const auto folder = dataFolder(o.dataDir);
  engine::SandboxAdNetwork ads(o.ads);
  engine::LocalGameServices services(o.services, folder);
  if (folder) {
    runtime.setStore(engine::SqliteSettingsStore::open(*folder));
  } else {
    Log::warning("no data folder (set XDG_DATA_HOME or HOME, or pass --data-dir): nothing will be saved");
  }

  scenes::registerAll();
  runtime.start(o.scene.value_or(scenes::firstScene));
  if (script) return runner.run(*script);
  for (std::int64_t frame = 0; !runtime.quitRequested() && (!budget || frame < *budget); ++frame) {
    runtime.step(o.dt);
  }
  return 0;
}

int play(const Options& o) {
  std::optional<ParsedScript> script;
  if (o.scriptPath) {
    std::string error;
    const auto text = readScriptFile(*o.scriptPath, error);
    if (!text) return badCommandLine(error);
    script = parseScript(*text);
    // A bad line stops the run before the game starts or touches the data folder.
    if (!script->error.empty()) {
      std::fprintf(stderr, "%s\n", script->error.c_str());
      return 1;
    }
  }
  if (o.scene && !scenes::isScene(*o.scene)) {
    return badCommandLine("--scene: no scene named \"" + escapeControls(*o.scene) + "\" (there are " +
                          scenes::sceneNames() + ")");
  }
  std::unique_ptr<EventStream> events;
  if (o.eventsPath) {
    std::string error;
    events = EventStream::open(*o.eventsPath, error);
    if (!events) return badCommandLine(error);
  }
  if (!o.headless && !o.offscreen && !script) {
    std::fprintf(stderr, "citydrift: there is no window build yet; running headless\n");
  }
  int code = runGame(o, script, events.get());
  if (std::string error; events && !events->finish(error)) {
    std::fprintf(stderr, "citydrift: %s\n", error.c_str());
    code = 1;
  }
  return code;
}

}  // namespace

int run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const ParseResult parsed = parseCommandLine(args);
  if (!parsed.error.empty()) return badCommandLine(parsed.error);
  const Options& o = parsed.options;

  switch (o.command) {
    case Command::Help:
    case Command::Version:
      std::fputs(parsed.output.c_str(), stdout);
      return 0;
    case Command::SaveShow:
    case Command::SaveReset:
    case Command::Leaderboard: {
      const auto folder = dataFolder(o.dataDir);
      if (!folder) return badCommandLine("no data folder: set XDG_DATA_HOME or HOME, or pass --data-dir");
      if (o.command == Command::Leaderboard) return printLeaderboard(*folder, stdout);
      return o.command == Command::SaveShow ? saveShow(*folder, stdout) : saveReset(*folder, o.yes, stdin, stdout);
    }
    case Command::Play:
      break;
  }
  return play(o);
}

}  // namespace cd::app
