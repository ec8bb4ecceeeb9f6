#include "app/app.h"

#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/autopilot/autopilot.h"
#include "app/command_line.h"
#include "app/data_dir.h"
#include "app/event_stream.h"
#include "app/frame_stats.h"
#include "app/ghost_command.h"
#include "app/leaderboard_command.h"
#include "app/online_races.h"
#include "app/race_recorder.h"
#include "app/recording_file.h"
#include "app/save_command.h"
#include "app/script_file.h"
#include "app/script_runner.h"
#include "app/small_file.h"
#include "app/sound_file.h"
#include "app/sound_recording.h"
#include "app/window_loop.h"
#include "engine/audio/library_logs.h"
#include "engine/audio/openal_device.h"
#include "engine/audio/system.h"
#include "engine/core/control_escape.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_registry.h"
#include "engine/core/url_opener.h"
#include "engine/input/game_window.h"
#include "engine/input/recorder.h"
#include "engine/input/script_commands.h"
#include "engine/input/state.h"
#include "engine/online/online_game_services.h"
#include "engine/physics/system.h"
#include "engine/render/gl/display.h"
#include "engine/render/system.h"
#include "engine/store/ghost_database.h"
#include "engine/store/sqlite_settings_store.h"
#include "engine/ui/layer.h"
#include "engine/ui/system.h"
#include "platform/game_services.h"
#include "platform/log.h"
#include "race/ghosts.h"
#include "scenes/scenes.h"
#include "state/globals.h"
#include "state/player_name.h"
#include "state/player_settings.h"

namespace cd::app {

using engine::escapeControls;

namespace {

// CD quality: a player's file plays anywhere, and a squeal's partials stay far below its limit.
constexpr int soundSampleRate = 44100;
// A 60 s race, a continue of 40, every clock's 5 s and the videos and panels between: more
// than any race lasts.
constexpr float longestRace = 200.0f;  // s
// Far more than a race's input takes (about 100 KiB a minute when every frame steers).
constexpr std::uintmax_t largestRecording = 4u << 20;

/// A new folder of the run's own under the system's temporary folder.
std::optional<std::filesystem::path> throwAwayFolder(std::string& error) {
  std::error_code ec;
  const auto base = std::filesystem::temp_directory_path(ec);
  if (ec) {
    error = "no temporary folder: " + ec.message();
    return std::nullopt;
  }
  std::string pattern = (base / "citydrift-verify.XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    error = "cannot make a temporary folder: " + std::string(std::strerror(errno));
    return std::nullopt;
  }
  return std::filesystem::path(pattern);
}

int badCommandLine(const std::string& message) {
  std::fprintf(stderr, "citydrift: %s\n", message.c_str());
  return 2;
}

void printLogLine(LogLevel level, std::string_view text) {
  std::fprintf(stderr, "%s: %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
}

/// The first line of a recording: a comment with what the replay needs besides the script.
std::string recordingHeader(const Options& o, const engine::RuntimeConfig& config) {
  // The screen is the window's when the run plays in one.
  std::string line = "# citydrift recording; replay: citydrift --headless --seed " + std::to_string(config.seed) +
                     " --screen " + std::to_string(config.screenWidth) + "x" + std::to_string(config.screenHeight) +
                     " --dpi " + engine::InputRecorder::floatText(config.dpi);
  if (o.scene) line += " --scene " + escapeControls(*o.scene);
  if (o.car) line += " --car " + std::to_string(*o.car);
  return line + " --script FILE";
}

/// The window for a run that plays in one; nothing, with a warning, where no display can show it.
std::unique_ptr<engine::GameWindow> openWindow(const Options& o, bool scripted) {
  if (o.headless || o.offscreen || scripted) return nullptr;
  std::string error;
  auto window = engine::GameWindow::open(o.fullscreen, error);
  if (!window) std::fprintf(stderr, "warning: no window (%s); running headless\n", error.c_str());
  return window;
}

/// Plays the start-up as a launch does, up to the menu, and from there loads the race with
/// the recorded car and settings: its first frame is the recording's first. False when the
/// menu never came.
bool startReplayedRace(engine::Runtime& runtime, float dt, const RaceHeader& h) {
  constexpr int startUpFrames = 1200;
  for (int frame = 0; runtime.scenes().activeName() != "menu"; ++frame) {
    if (frame == startUpFrames) return false;
    runtime.step(dt);
  }
  Globals::selectedCar = h.car;
  Globals::carColor = {h.paint[0], h.paint[1], h.paint[2], h.paint[3]};
  Globals::controlMode = static_cast<ControlMode>(h.controlMode);
  Globals::sensitivity = h.sensitivity;
  runtime.scenes().requestLoad("city");
  runtime.step(dt);
  return runtime.scenes().activeName() == "city";
}

/// What a replay of a race recording adds to a run: the recorded settings, a quiet log, and
/// where the race's result goes.
struct Replay {
  const RaceHeader& header;
  std::optional<RaceResult>& result;
};

/// The engine's part of a run, over once the runtime is gone; returns the exit code.
int runGame(const Options& o, const std::optional<ParsedScript>& script, EventStream* events, RecordingFile* recording,
            SoundFile* soundFile, const Replay* replay = nullptr) {
  // Only a run that may play in a window, or one mixed into a file, opens a sound device. Its
  // libraries read their log settings once, so these are set before anything else runs, threads included.
  if ((!o.headless && !o.offscreen && !script) || soundFile) engine::quietSoundLibraries();
  // Declared before the runtime, so the GL context outlives everything that draws with it.
  const auto window = openWindow(o, script.has_value());
  engine::RuntimeConfig config;
  // A window's screen is its own; an offscreen run draws at the --screen size.
  config.headless = !window && !o.offscreen;
  config.screenWidth = window ? window->width() : o.screenWidth;
  config.screenHeight = window ? window->height() : o.screenHeight;
  config.dpi = window ? window->dpi() : o.dpi;
  // The one place a run reads the OS clock: a seed nobody chose; the stream records it.
  config.seed =
      o.seed.value_or(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  engine::Runtime runtime(config);
  // Every run records its input: each race keeps its own recording, --record the whole run's.
  RaceRecorder* race = nullptr;
  engine::InputRecorder recorder([recording, &race](const std::string& line) {
    if (recording) recording->write(line);
    if (race) race->line(line);
  });
  if (recording) recording->write(recordingHeader(o, config));
  // First of the subsystems, so its frame's start is before anyone else's work.
  std::optional<FrameStats> stats;
  if (o.stats) stats.emplace(runtime);
  // Visibility comes before UI events in the frame, so this system is added first.
  engine::RenderSystem render;
  engine::PhysicsSystem physics;
  engine::InputState input;
  input.setRecorder(&recorder);
  std::optional<Autopilot> autopilot;
  if (o.autopilot) autopilot.emplace(runtime, input, o.cityDrive ? AutopilotDrive::City : AutopilotDrive::Plaza);
  engine::UiSystem ui;
  const auto budget = frameBudget(o);
  ScriptRunner runner(runtime, input, ui, o.dt, budget, stdout);
  // The sinks come first: opening the sound device or the data folder's files may already warn.
  runtime.setLogSink([&runner, replay](LogLevel level, std::string_view text) {
    if (!replay) printLogLine(level, text);
    runner.noteLog(text);
  });
  if (events) runtime.setEventSink([events](const engine::JsonEvent& e) { events->write(e); });
  runtime.emit({{"event", "run"}, {"seed", config.seed}});
  // Only a run in a window is heard, and one mixed into a file; others keep time without a sound device.
  std::unique_ptr<engine::AudioDevice> device;
  engine::OpenAlDevice* mixer = nullptr;
  if (soundFile) {
    auto loopback = engine::OpenAlDevice::openLoopback(soundFile->sampleRate());
    if (!loopback) {
      std::fprintf(stderr, "citydrift: --sound-out: the sound library cannot mix into memory\n");
      return 1;
    }
    mixer = loopback.get();
    device = std::move(loopback);
  } else if (window) {
    device = engine::AudioSystem::openDevice();
  }
  engine::AudioSystem audio(std::move(device));
  std::optional<SoundRecording> soundRecording;
  if (mixer) soundRecording.emplace(runtime, *mixer, *soundFile);
  if (window) window->attachInput(input);
  // The one display of a run that draws: over the window's context, or a hidden one of its own.
  std::unique_ptr<engine::GlDisplay> display;
  if (window) {
    display = engine::GlDisplay::over(render, window->context());
  } else if (o.offscreen) {
    const engine::GlContextOptions hidden{
        .width = o.screenWidth, .height = o.screenHeight, .visible = false, .offscreen = true, .vsync = false};
    std::string error;
    display = engine::GlDisplay::open(render, hidden, error);
    if (!display) {
      std::fprintf(stderr, "citydrift: --offscreen: %s\n", error.c_str());
      return 1;
    }
  }
  // After the render system: the UI is painted over the scene.
  std::unique_ptr<engine::UiLayer> uiLayer;
  if (display) {
    std::string error;
    uiLayer = engine::UiLayer::open(ui, display->context(), error);
    if (!uiLayer) {
      std::fprintf(stderr, "citydrift: %s\n", error.c_str());
      return 1;
    }
  }
  // Only a run in a window has a desktop to show the address on; an offscreen run is as quiet as a headless one.
  if (window) {
    runtime.setUrlHandler([](const std::string& address) {
      if (!engine::openWithSystemHandler(address)) Log::warning("could not start the system's handler for an address");
    });
  }

  const auto folder = dataFolder(o.dataDir);
  RaceRecorder raceRecorder(runtime,
                            o.raceRecordPath ? std::optional<std::filesystem::path>(*o.raceRecordPath) : std::nullopt,
                            folder, o.ads);
  raceRecorder.setFlush([&recorder] { recorder.flushIdleFrames(); });
  race = &raceRecorder;
  engine::SandboxAdNetwork ads(o.ads);
  std::unique_ptr<engine::GameServicesBackend> services;
  std::optional<OnlineRaces> onlineRaces;
  if (o.serviceUrl) {
    engine::OnlineConfig service;
    service.url = *o.serviceUrl;
    service.dataFolder = folder;
    auto online = std::make_unique<engine::OnlineGameServices>(std::move(service));
    onlineRaces.emplace(runtime, raceRecorder, *online);
    services = std::move(online);
  } else {
    services = std::make_unique<engine::LocalGameServices>(o.services, folder);
  }
  if (folder) {
    runtime.setStore(engine::SqliteSettingsStore::open(*folder));
    runtime.setGhostStore(engine::GhostDatabase::openWhenUsed(*folder));
  } else {
    Log::warning("no data folder (set XDG_DATA_HOME or HOME, or pass --data-dir): nothing will be saved");
  }

  // Before any scene: the first frame already sounds, looks and drives as the player set it.
  PlayerSettings::load().apply();
  if (const auto name = PlayerName::load()) GameServices::setPlayerName(*name);
  if (o.car) Globals::selectedCar = *o.car;
  scenes::registerAll();
  runtime.start(o.scene.value_or(scenes::firstScene));
  int code = 0;
  if (replay && !startReplayedRace(runtime, o.dt, replay->header)) {
    code = 1;
  } else if (script) {
    code = runner.run(*script);
  } else if (window) {
    code = runWindowLoop(o, runtime, *window, audio);
  } else {
    for (std::int64_t frame = 0; !runtime.quitRequested() && (!budget || frame < *budget); ++frame) {
      runtime.step(o.dt);
    }
  }
  recorder.finish();
  race = nullptr;
  if (replay) replay->result = raceRecorder.result();
  if (stats) std::fputs(stats->report().c_str(), stderr);
  return code;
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
  if (o.ghostPath) {
    std::string error;
    GhostRunner::given = readGhostFile(*o.ghostPath, error);
    if (!GhostRunner::given) return badCommandLine("--ghost: " + error);
  }
  std::unique_ptr<EventStream> events;
  if (o.eventsPath) {
    std::string error;
    events = EventStream::open(*o.eventsPath, error);
    if (!events) return badCommandLine(error);
  }
  std::unique_ptr<RecordingFile> recording;
  if (o.recordPath) {
    std::string error;
    recording = RecordingFile::open(*o.recordPath, error);
    if (!recording) return badCommandLine(error);
  }
  std::unique_ptr<SoundFile> soundFile;
  if (o.soundOutPath) {
    std::string error;
    soundFile = SoundFile::open(*o.soundOutPath, soundSampleRate, error);
    if (!soundFile) return badCommandLine(error);
  }
  int code = runGame(o, script, events.get(), recording.get(), soundFile.get());
  if (std::string error; soundFile && !soundFile->finish(error)) {
    std::fprintf(stderr, "citydrift: %s\n", error.c_str());
    code = 1;
  }
  if (std::string error; events && !events->finish(error)) {
    std::fprintf(stderr, "citydrift: %s\n", error.c_str());
    code = 1;
  }
  if (std::string error; recording && !recording->finish(error)) {
    std::fprintf(stderr, "citydrift: %s\n", error.c_str());
    code = 1;
  }
  return code;
}

/// Replays a race recording headless in a throw-away folder and prints its result.
int verify(const Options& given) {
  const auto fail = [](const std::string& message) {
    std::fprintf(stderr, "citydrift: verify: %s\n", escapeControls(message).c_str());
    return 1;
  };
  std::string error;
  const auto text = readSmallFile(given.verifyPath, largestRecording,
                                  "is larger than " + std::to_string(largestRecording >> 20) + " MiB", error);
  if (!text) return fail(error);
  std::size_t scriptStart = 0;
  const auto header = RaceHeader::read(*text, scriptStart, error);
  if (!header) return fail(error);
  if (header->build != buildId()) {
    return fail("the race recording is of build \"" + header->build + "\"; this is build \"" + buildId() + "\"");
  }
  ParsedScript script = parseScript(text->substr(scriptStart));
  if (!script.error.empty()) return fail(script.error);
  for (const ScriptCommand& c : script.commands) {
    if (engine::scriptCommand(c.op).recording == engine::ScriptRecording::None) {
      return fail("script line " + std::to_string(c.line) + ": a race recording holds input only, not \"" +
                  std::string(engine::scriptCommand(c.op).name) + "\"");
    }
  }
  // A race a click ended (NO to a continue: UI events come after the frame's steps) has its
  // ghost kept in the frame after the recording's last: the replay plays that one too.
  ScriptCommand idle;
  idle.line = script.commands.empty() ? 1 : script.commands.back().line + 1;
  idle.source = "frames 1";
  idle.op = ScriptOp::Frames;
  idle.numbers = {1.0};
  script.commands.push_back(idle);
  const auto folder = throwAwayFolder(error);
  if (!folder) return fail(error);
  Options o;
  o.headless = true;
  o.seed = header->seed;
  o.dt = header->dt;
  o.ads = header->ads;
  o.dataDir = folder->string();
  // The longest race there can be, with its continue, its clocks and the video before it.
  o.frames = static_cast<std::int64_t>(longestRace / header->dt) + 2;
  std::optional<RaceResult> result;
  const Replay replay{*header, result};
  const int code = runGame(o, script, nullptr, nullptr, nullptr, &replay);
  // The replay's fresh store kept its race as the car's ghost, the one race it holds.
  std::optional<GhostRecord> ghost;
  if (result && given.ghostOutPath) ghost = engine::GhostDatabase::open(folder->string())->best(header->car);
  std::error_code ec;
  std::filesystem::remove_all(*folder, ec);
  if (code != 0 && !result) return fail("the replay stopped (exit code " + std::to_string(code) + ")");
  if (!result) return fail("the race recording ends before its race does");
  // The ghost comes with the result; a race that left none is still the race it is.
  if (given.ghostOutPath && !ghost) {
    std::fprintf(stderr, "citydrift: verify: the replay kept no ghost of its race; no ghost file is written\n");
  }
  if (given.ghostOutPath && ghost && !writeGhostFile(*ghost, *given.ghostOutPath, error)) {
    return fail("--ghost-out: " + error);
  }
  std::printf("%s\n", result->json().dump().c_str());
  return 0;
}

}  // namespace

int run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const ParseResult parsed = parseCommandLine(args);
  if (!parsed.error.empty()) return badCommandLine(parsed.error);
  const Options& o = parsed.options;

  switch (o.command) {
    case Command::Help:
    case Command::Version: std::fputs(parsed.output.c_str(), stdout); return 0;
    case Command::SaveShow:
    case Command::SaveReset:
    case Command::Leaderboard: {
      const auto folder = dataFolder(o.dataDir);
      if (!folder) return badCommandLine("no data folder: set XDG_DATA_HOME or HOME, or pass --data-dir");
      if (o.command == Command::Leaderboard) return printLeaderboard(*folder, stdout);
      return o.command == Command::SaveShow ? saveShow(*folder, stdout) : saveReset(*folder, o.yes, stdin, stdout);
    }
    case Command::Verify: return verify(o);
    case Command::GhostExport:
    case Command::GhostImport: {
      const auto folder = dataFolder(o.dataDir);
      if (!folder) return badCommandLine("no data folder: set XDG_DATA_HOME or HOME, or pass --data-dir");
      return o.command == Command::GhostExport ? ghostExport(*folder, o.ghostFolder, stdout)
                                               : ghostImport(*folder, o.ghostFiles, stdout);
    }
    case Command::Play: break;
  }
  return play(o);
}

}  // namespace cd::app
