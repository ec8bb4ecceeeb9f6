#pragma once
// The command line of the citydrift program, parsed and checked.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/online/service_url.h"
#include "engine/sandbox/ads.h"
#include "engine/sandbox/local_game_services.h"

namespace cd::app {

enum class Command { Play, Help, Version, SaveShow, SaveReset, Leaderboard, Verify, GhostExport, GhostImport };

struct Options {
  Command command = Command::Play;
  bool headless = false;
  bool offscreen = false;   // draw every frame with OpenGL, no display needed
  bool autopilot = false;   // the player's car drives itself
  bool cityDrive = true;    // ... through the city to the pickups, not round the start plaza only
  float dt = 1.0f / 60.0f;  // checked as the float the engine steps with
  std::optional<std::int64_t> frames;
  std::optional<double> seconds;
  std::optional<std::string> dataDir;
  int screenWidth = 1280;
  int screenHeight = 720;
  float dpi = 96.0f;
  std::optional<std::string> eventsPath;  // "-" is standard output
  std::optional<std::string> scriptPath;
  std::optional<std::string> recordPath;      // the run's input, written as a script that replays it
  std::optional<std::string> raceRecordPath;  // each race's recording, written at its game over
  std::optional<std::string> scene;           // the first scene, instead of the game's own
  std::optional<int> car;                     // the player's car in a race started with --scene city
  std::optional<std::uint64_t> seed;          // of the shared random generator; none: from the clock
  engine::SandboxAdNetwork::Mode ads = engine::SandboxAdNetwork::Mode::Ok;
  engine::LocalGameServices::Mode services = engine::LocalGameServices::Mode::Ok;
  // --services online: the online service's address, played against instead of the local stand-in.
  std::optional<engine::ServiceUrl> serviceUrl;
  bool yes = false;                         // save reset without asking
  bool fullscreen = false;                  // a window run starts on the whole screen
  std::optional<int> fps;                   // a window run's frame-rate cap
  bool stats = false;                       // frame-time percentiles at exit
  std::optional<std::string> soundOutPath;  // the run's mix as a WAV, instead of the speakers
  std::string verifyPath;                   // the race recording `verify` replays
  std::optional<std::string> ghostOutPath;  // where `verify` writes the replayed race's ghost file
  std::optional<std::string> ghostPath;     // a ghost file to race against, instead of the kept one
  std::string ghostFolder;                  // where `ghost export` writes
  std::vector<std::string> ghostFiles;      // what `ghost import` reads
};

struct ParseResult {
  Options options;
  std::string error;   // one line, control characters escaped; empty when the command line is good
  std::string output;  // what --help or --version prints
};

/// Parses the arguments after the program name. Never throws.
ParseResult parseCommandLine(const std::vector<std::string>& args);

/// The smaller of --frames and the frames that cover --seconds at --dt; none when unbounded.
std::optional<std::int64_t> frameBudget(const Options& options);

}  // namespace cd::app
