/*
 * Records each race so that it can be replayed. beginFrame notices a new scene and, if it is the
 * race scene, captures the settings in header_, seeds the random generator and starts collecting
 * script lines. endFrame counts frames until the game is over; finishRace then builds the result,
 * emits it, writes header and lines as one text and calls the end hook. racing_ tells whether
 * lines and frames count. RaceHeader::text and RaceHeader::read must agree line for line, because
 * the header is read by position.
 */
#include "app/race_recorder.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <system_error>

#include "engine/core/clock.h"
#include "engine/core/scene_registry.h"
#include "engine/core/world.h"
#include "engine/input/recorder.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/random.h"
#include "race/game_manager.h"
#include "state/globals.h"

namespace cd::app {

namespace {

constexpr const char* raceScene = "city";
constexpr const char* firstLine = "# citydrift race recording";
constexpr const char* lastRaceFile = "last-race.rec";

// Indexed by the ad mode's number in both directions: mode 2 is written as "offline" and "offline"
// is read back as 2. The order must therefore match the enum, and changing it would change what
// existing recordings mean.
constexpr const char* adsNames[] = {"ok", "nofill", "offline", "skip", "noinit", "empty", "showfail"};

std::string floatText(float v) { return engine::InputRecorder::floatText(v); }

/// FNV-1a over bytes, 64 bits.
class Hash {
 public:
  // Each byte is mixed in by XOR and then multiplied, so the order of the add calls is part of the
  // result.
  void add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      value_ ^= bytes[i];
      value_ *= 1099511628211ULL;
    }
  }
  // Hashes the bits and not the numeric value: 0.0 and -0.0 are equal but give different hashes.
  void add(float v) { add(&v, sizeof v); }
  void add(std::int32_t v) { add(&v, sizeof v); }
  void add(Vector3 v) {
    add(v.x);
    add(v.y);
    add(v.z);
  }
  void add(Quaternion q) {
    add(q.x);
    add(q.y);
    add(q.z);
    add(q.w);
  }
  std::string hex() const {
    // Sixteen digits and the terminator. Leading zeros are kept, so 255 reads 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value_));
    return text;
  }

 private:
  std::uint64_t value_ = 14695981039346656037ULL;
};

/// Writes `text` to `path` whole or not at all: into a file beside it, then renamed over it.
bool writeWhole(const std::filesystem::path& path, const std::string& text, std::string& error) {
  const std::filesystem::path part = path.string() + ".part";
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (!file) {
    error = "cannot write \"" + part.string() + "\": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closed whether or not the write succeeded, so the handle does not leak. A full disk may show
  // only here, when the buffer is flushed.
  const bool closed = std::fclose(file) == 0;
  std::error_code ec;
  if (!written || !closed) {
    error = "cannot write \"" + part.string() + "\"";
    std::filesystem::remove(part, ec);
    return false;
  }
  // Until this succeeds, an earlier recording at the path stays as it was.
  std::filesystem::rename(part, path, ec);
  if (ec) {
    error = "cannot put the race recording at \"" + path.string() + "\": " + ec.message();
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

/// The words after "# name " on a header line, or nothing when the line is another.
std::optional<std::string> field(const std::string& line, const char* name) {
  // The space after the name is part of the match: "# car 3" gives "3" for car, while "# cart 3"
  // gives nothing.
  const std::string prefix = std::string("# ") + name + " ";
  if (line.rfind(prefix, 0) != 0) return std::nullopt;
  return line.substr(prefix.size());
}

// The whole text must be the number. For "12x" it returns false although into already holds 12, so
// callers must test the result before using the value.
template <typename T>
bool number(const std::string& text, T& into) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, into);
  return ec == std::errc() && ptr == end;
}

bool floats(const std::string& text, float* into, int count) {
  std::istringstream in(text);
  for (int i = 0; i < count; ++i) {
    std::string word;
    if (!(in >> word) || !number(word, into[i])) return false;
  }
  // Any further word is an error: asked for four numbers, it refuses five as well as three.
  std::string rest;
  return !(in >> rest);
}

}  // namespace

std::string buildId() { return std::string("citydrift ") + CITYDRIFT_VERSION; }

// Nine lines, the first one included. Adding, removing or moving one means changing headerLines
// and the indexes in read, and raising currentFormat so that older files are refused by number.
std::string RaceHeader::text() const {
  std::string t = std::string(firstLine) + "\n";
  t += "# format " + std::to_string(format) + "\n";
  t += "# build " + build + "\n";
  t += "# seed " + std::to_string(seed) + "\n";
  t += "# car " + std::to_string(car) + "\n";
  t += "# paint " + floatText(paint[0]) + " " + floatText(paint[1]) + " " + floatText(paint[2]) + " " +
       floatText(paint[3]) + "\n";
  t += "# control " + std::to_string(controlMode) + " " + floatText(sensitivity) + "\n";
  t += "# ads " + std::string(adsNames[static_cast<int>(ads)]) + "\n";
  t += "# dt " + floatText(dt) + "\n";
  return t;
}

std::optional<RaceHeader> RaceHeader::read(const std::string& recording, std::size_t& scriptStart, std::string& error) {
  // rfind from position 0 tests only the start of the text. The newline is included, so a longer
  // first line does not match.
  if (recording.rfind(std::string(firstLine) + "\n", 0) != 0) {
    error = "not a race recording (its first line is not \"" + std::string(firstLine) + "\")";
    return std::nullopt;
  }
  std::vector<std::string> lines;
  std::size_t at = 0;
  constexpr int headerLines = 9;
  while (lines.size() < headerLines) {
    const std::size_t end = recording.find('\n', at);
    if (end == std::string::npos) {
      error = "the race recording ends inside its header";
      return std::nullopt;
    }
    lines.push_back(recording.substr(at, end - at));
    at = end + 1;
  }
  // The offset just past the ninth newline, where the script begins. It is set before the fields
  // are checked, so it means something only when a header is returned.
  scriptStart = at;
  RaceHeader h;
  const auto damaged = [&](const char* what) {
    error = std::string("the race recording's header is damaged: its ") + what + " line";
    return std::nullopt;
  };
  const auto format = field(lines[1], "format");
  if (!format || !number(*format, h.format)) return damaged("format");
  // Checked before the other fields, so a recording of another format is reported as such and not
  // as a damaged line.
  if (h.format != currentFormat) {
    error = "the race recording is of format " + std::to_string(h.format) + "; this build reads format " +
            std::to_string(currentFormat);
    return std::nullopt;
  }
  const auto build = field(lines[2], "build");
  if (!build) return damaged("build");
  h.build = *build;
  const auto seed = field(lines[3], "seed");
  if (!seed || !number(*seed, h.seed)) return damaged("seed");
  const auto car = field(lines[4], "car");
  // The upper bound protects later lookups by car: with six cars available, 0 to 5 pass and 6 is
  // refused.
  if (!car || !number(*car, h.car) || h.car < 0 || h.car >= static_cast<int>(Globals::availableCars.size()))
    return damaged("car");
  const auto paint = field(lines[5], "paint");
  if (!paint || !floats(*paint, h.paint, 4)) return damaged("paint");
  const auto control = field(lines[6], "control");
  {
    std::istringstream in(control.value_or(""));
    std::string mode, sensitivity, rest;
    // Exactly two words: "1 0.5" passes, while "1" and "1 0.5 x" are refused. The stream is built
    // from an empty text when the line is absent, and the test of control comes first.
    if (!control || !(in >> mode >> sensitivity) || (in >> rest) || !number(mode, h.controlMode) ||
        !number(sensitivity, h.sensitivity) || h.controlMode < 0 || h.controlMode > 2)
      return damaged("control");
  }
  const auto ads = field(lines[7], "ads");
  bool known = false;
  for (int i = 0; ads && i < static_cast<int>(std::size(adsNames)); ++i) {
    if (*ads == adsNames[i]) {
      h.ads = static_cast<engine::SandboxAdNetwork::Mode>(i);
      known = true;
    }
  }
  if (!known) return damaged("ads");
  const auto dt = field(lines[8], "dt");
  // Written as a negated comparison so that nan, which from_chars accepts, is refused together
  // with zero and negative values.
  if (!dt || !number(*dt, h.dt) || !(h.dt > 0.0f) || h.dt > 0.25f) return damaged("dt");
  return h;
}

// These fields also make up the upload's claim, once claimOf has taken out "event".
engine::JsonEvent RaceResult::json() const {
  return {{"event", "race"},  {"score", score}, {"coins", coins}, {"frames", frames},
          {"raceTime", time}, {"seed", seed},   {"car", car},     {"hash", hash}};
}

// Condenses the end state of a race into one value, so two runs can be compared by a single text.
// An object that is not found adds nothing. Traffic goes in as the search returns it, so the same
// cars in another order give another hash.
std::string raceHash() {
  Hash h;
  if (GameObject player = GameObject::findWithTag("carCoinCollider")) {
    const GameObject car = player.root();
    h.add(car.position());
    h.add(car.rotation());
  }
  for (const GameObject& traffic : GameObject::findGameObjectsWithTag("Traffic")) {
    h.add(traffic.position());
    h.add(traffic.rotation());
  }
  if (GameObject manager = GameObject::find("GameManager")) {
    if (const GameManager* race = manager.getComponent<GameManager>().get()) {
      h.add(race->totalScore);
      h.add(race->lastScore);
      h.add(race->coinsEarned);
      h.add(race->timeLeft);
    }
  }
  return h.hex();
}

RaceRecorder::RaceRecorder(engine::Runtime& runtime, std::optional<std::filesystem::path> recordTo,
                           std::optional<std::filesystem::path> dataFolder, engine::SandboxAdNetwork::Mode ads)
    : runtime_(runtime), recordTo_(std::move(recordTo)), dataFolder_(std::move(dataFolder)), ads_(ads) {
  runtime_.addSubsystem(this);
}

RaceRecorder::~RaceRecorder() { runtime_.removeSubsystem(this); }

// Text that arrives outside a race is dropped.
void RaceRecorder::line(const std::string& text) {
  if (racing_) lines_ += text + "\n";
}

void RaceRecorder::beginFrame() {
  // A scene built since the last frame: its behaviours start in this one, after this.
  const std::uint32_t scene = runtime_.world().currentScene();
  if (scene == sceneSeen_) return;
  sceneSeen_ = scene;
  // Cleared before the flush hook runs, so anything the hook passes to line() here is dropped and
  // cannot leak into the new race.
  racing_ = false;
  if (runtime_.scenes().activeName() != raceScene) return;
  if (flush_) flush_();
  header_ = {};
  header_.build = buildId();
  // Each race gets its own seed: with a run seed of 40 and two races already counted, this one
  // gets 42. The count also advances when the seed source then supplies another value.
  header_.seed = runtime_.config().seed + static_cast<std::uint64_t>(racesStarted_++);
  // The source is asked exactly once for each race, and the call can have side effects:
  // OnlineRaces also picks the ghost to race in it.
  if (seedSource_) header_.seed = seedSource_().value_or(header_.seed);
  header_.car = Globals::selectedCar;
  header_.paint[0] = Globals::carColor.r;
  header_.paint[1] = Globals::carColor.g;
  header_.paint[2] = Globals::carColor.b;
  header_.paint[3] = Globals::carColor.a;
  header_.controlMode = static_cast<int>(Globals::controlMode);
  header_.sensitivity = Globals::sensitivity;
  header_.dt = runtime_.clock().unscaledDeltaTime();
  header_.ads = ads_;
  // Seeded with the value that goes into the header, before the scene's behaviours start, so
  // numbers drawn in earlier scenes do not shift this race.
  Random::initState(header_.seed);
  runtime_.clock().restartPhysicsSteps();
  // The frame time is stored twice: in the header, and here as the script's first command.
  lines_ = "dt " + floatText(header_.dt) + "\n";
  frames_ = 0;
  time_ = 0.0;
  racing_ = true;
}

void RaceRecorder::endFrame() {
  if (!racing_) return;
  // Counted before the game-over test, so the frame in which the race ends is included.
  ++frames_;
  time_ += runtime_.clock().unscaledDeltaTime();
  // gameState is static and can outlive its scene, so the object is looked up as well. finishRace
  // clears racing_, which keeps a lasting GAME_OVER from ending the race again on the next frame.
  if (GameManager::gameState == GameManager::GameState::GAME_OVER && GameObject::find("GameManager")) finishRace();
}

void RaceRecorder::finishRace() {
  // Flushed while racing_ is still true, the reverse of beginFrame, so that input still pending
  // can reach the recording through line().
  if (flush_) flush_();
  racing_ = false;
  RaceResult r;
  if (const GameManager* race = GameObject::find("GameManager").getComponent<GameManager>().get()) {
    r.score = race->totalScore;
    r.coins = race->coinsEarned;
  }
  r.frames = frames_;
  r.time = time_;
  r.seed = header_.seed;
  r.car = header_.car;
  r.hash = raceHash();
  result_ = r;
  runtime_.emit(r.json());
  // The header comes first and the script directly after it, the split that scriptStart marks on
  // reading.
  const std::string recording = header_.text() + lines_;
  std::string error;
  // A failed write is only logged: the other file is still tried and the end hook still gets the
  // recording. Both paths stay the same during a run, so a later race replaces the earlier one's
  // file.
  if (recordTo_ && !writeWhole(*recordTo_, recording, error)) Log::warning("--race-record: " + error);
  if (dataFolder_ && !writeWhole(*dataFolder_ / lastRaceFile, recording, error)) Log::warning(error);
  if (onRaceEnd_) onRaceEnd_(recording, r);
}

}  // namespace cd::app
