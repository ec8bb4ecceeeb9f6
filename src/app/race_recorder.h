#pragma once
// Each race on its own: from the frame the city is loaded to the frame of its game over. At
// the load the shared random generator starts again from the race's seed, so that the race
// does not depend on what ran before it; at game over the stream gets one "race" event with
// its result and a hash of its end state, and the race's input, headed by what a replay needs
// besides it, goes to the race recording files. `citydrift verify` replays such a file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/runtime.h"
#include "engine/sandbox/ads.h"

namespace cd::app {

/// The recording's first lines: comments a replay reads before the script.
struct RaceHeader {
  static constexpr int currentFormat = 1;

  int format = currentFormat;
  std::string build;              ///< the build that played it (buildId())
  std::uint64_t seed = 0;         ///< of the race's random generator
  int car = 0;                    ///< the garage car raced
  float paint[4] = {0, 0, 0, 1};  ///< the body's colour: red, green, blue, alpha
  int controlMode = 0;            ///< how the keys, tilt or buttons steer
  float sensitivity = 0.0f;
  float dt = 1.0f / 60.0f;  ///< s each frame of the race ran for
  engine::SandboxAdNetwork::Mode ads = engine::SandboxAdNetwork::Mode::Ok;

  /// The header as the comment lines a recording starts with, each ending in a newline.
  std::string text() const;
  /// Reads the header off the start of `recording`; nothing, with a one-line reason, when it
  /// is missing, damaged or of another format. `scriptStart` is where the script's lines begin.
  static std::optional<RaceHeader> read(const std::string& recording, std::size_t& scriptStart, std::string& error);
};

/// What this build calls itself in a race recording: the game's version. Builds of one version
/// replay a race alike, whichever compiler made them (the build settings see to that).
std::string buildId();

/// The "race" event's fields, the same the verify command prints.
struct RaceResult {
  std::int32_t score = 0;
  std::int32_t coins = 0;
  std::int64_t frames = 0;
  double time = 0.0;  ///< s of the race's frames
  std::uint64_t seed = 0;
  int car = 0;
  std::string hash;  ///< 16 hex digits over the cars' poses and the race manager's values

  engine::JsonEvent json() const;
};

class RaceRecorder final : public engine::Subsystem {
 public:
  /// Takes part in the runtime's frames; each race's recording goes to `recordTo` and to
  /// last-race.rec in `dataFolder`, when given.
  RaceRecorder(engine::Runtime& runtime, std::optional<std::filesystem::path> recordTo,
               std::optional<std::filesystem::path> dataFolder, engine::SandboxAdNetwork::Mode ads);
  ~RaceRecorder() override;
  RaceRecorder(const RaceRecorder&) = delete;
  RaceRecorder& operator=(const RaceRecorder&) = delete;

  /// A line of the run's input, as the session's recorder writes it.
  void line(const std::string& text);
  /// What writes out the session recorder's count of frames without input, so that a count
  /// never spans a race's start or end: the app passes its recorder's flushIdleFrames.
  void setFlush(std::function<void()> flush) { flush_ = std::move(flush); }
  /// Asked at each race's start for the seed it plays on instead of its own (the online
  /// service's run ticket); nothing keeps the race's own.
  void setSeedSource(std::function<std::optional<std::uint64_t>()> source) { seedSource_ = std::move(source); }
  /// Told at each race's game over, in that frame, of its recording and its result.
  void setOnRaceEnd(std::function<void(const std::string& recording, const RaceResult& result)> onEnd) {
    onRaceEnd_ = std::move(onEnd);
  }

  void beginFrame() override;
  void endFrame() override;

  /// The last race's result, once one has ended.
  const std::optional<RaceResult>& result() const { return result_; }

 private:
  void finishRace();

  engine::Runtime& runtime_;
  std::optional<std::filesystem::path> recordTo_;
  std::optional<std::filesystem::path> dataFolder_;
  engine::SandboxAdNetwork::Mode ads_;
  std::function<void()> flush_;
  std::function<std::optional<std::uint64_t>()> seedSource_;
  std::function<void(const std::string&, const RaceResult&)> onRaceEnd_;
  std::uint32_t sceneSeen_ = 0;
  int racesStarted_ = 0;
  bool racing_ = false;
  RaceHeader header_;
  std::string lines_;
  std::int64_t frames_ = 0;
  double time_ = 0.0;
  std::optional<RaceResult> result_;
};

/// The end state's hash: every car's pose in the scene and the race manager's values.
std::string raceHash();

}  // namespace cd::app
