#pragma once
// The command line of the citydrift program, parsed and checked.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/local_game_services.h"
#include "engine/sandbox_ads.h"

namespace cd::app {

enum class Command { Play, Help, SaveShow, SaveReset, Leaderboard };

struct Options {
  Command command = Command::Play;
  bool headless = false;
  float dt = 1.0f / 60.0f;
  std::optional<std::int64_t> frames;
  std::optional<double> seconds;
  std::optional<std::string> dataDir;
  int screenWidth = 1280;
  int screenHeight = 720;
  float dpi = 96.0f;
  std::optional<std::string> eventsPath;  // "-" is standard output
  std::optional<std::string> scriptPath;
  engine::SandboxAdNetwork::Mode ads = engine::SandboxAdNetwork::Mode::Ok;
  engine::LocalGameServices::Mode services = engine::LocalGameServices::Mode::Ok;
  bool yes = false;                       // save reset without asking
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is good
};

ParseResult parseCommandLine(const std::vector<std::string>& args);

/// Usage text for --help.
const char* usage();

}  // namespace cd::app
