/*
 * Connects the race recorder to the online services through two hooks. Outside the race scene,
 * beginFrame asks for the selected car's online ghost, and the reply waits in onlineGhosts_. When
 * the recorder starts a race it calls startRace, which chooses the opponent and hands back the
 * seed; at the end the second hook passes the recording on.
 */
#include "app/online_races.h"

#include <fmt/format.h>

#include "engine/core/scene_registry.h"
#include "platform/log.h"
#include "race/ghost_file.h"
#include "race/ghosts.h"
#include "state/globals.h"

namespace cd::app {

namespace {
constexpr const char* raceScene = "city";
}  // namespace

// commandLineGhost_ copies what GhostRunner::given holds now, so a ghost from the command line
// must be set before this object is built.
OnlineRaces::OnlineRaces(engine::Runtime& runtime, RaceRecorder& recorder, engine::OnlineGameServices& services)
    : runtime_(runtime), recorder_(recorder), services_(services), commandLineGhost_(GhostRunner::given) {
  runtime_.addSubsystem(this);
  recorder_.setSeedSource([this] { return startRace(); });
  recorder_.setOnRaceEnd([this](const std::string& recording, const RaceResult& result) {
    services_.finishRace(recording, claimOf(result), buildId(), result.score, result.car);
  });
}

OnlineRaces::~OnlineRaces() {
  // Both hooks capture this and would dangle if the recorder kept them.
  recorder_.setSeedSource(nullptr);
  recorder_.setOnRaceEnd(nullptr);
  runtime_.removeSubsystem(this);
}

void OnlineRaces::beginFrame() {
  const int car = Globals::selectedCar;
  if (commandLineGhost_ || !Globals::ghosts || asked_[car] || runtime_.scenes().activeName() == raceScene) return;
  // Marked before the request goes out, so a request that fails is not repeated every frame.
  asked_[car] = true;
  const auto kept = ghostStore().best(car);
  // Without a kept ghost the score sent is the lowest 32-bit integer, which no score can be below.
  services_.fetchGhost(car, kept ? kept->score : std::numeric_limits<std::int32_t>::min(),
                       [this, car](std::vector<std::uint8_t> bytes) { ghostArrived(car, bytes); });
}

void OnlineRaces::ghostArrived(int car, const std::vector<std::uint8_t>& bytes) {
  std::string error;
  auto ghost = decodeGhostFile(bytes, error);
  if (ghost && ghost->car != car) error = fmt::format("it is a ghost of car {}", ghost->car);
  if (!ghost || !error.empty()) {
    Log::warning(fmt::format("online services: the best online ghost of car {} cannot be raced ({})", car, error));
    return;
  }
  Log::info(fmt::format("online services: the best online ghost of car {} is in hand ({} points)", car, ghost->score));
  onlineGhosts_[car] = std::move(*ghost);
}

std::optional<std::uint64_t> OnlineRaces::startRace() {
  if (!commandLineGhost_) {
    // The best online ghost is raced only while it beats the car's own, which a race may have just raised.
    GhostRunner::given.reset();
    const auto online = onlineGhosts_.find(Globals::selectedCar);
    const auto kept = ghostStore().best(Globals::selectedCar);
    // A tie goes to the kept ghost: 500 online against 500 kept leaves GhostRunner::given empty.
    if (online != onlineGhosts_.end() && (!kept || online->second.score > kept->score)) {
      GhostRunner::given = online->second;
    }
  }
  // With no value here the recorder falls back to its own seed.
  return services_.startRace();
}

std::string claimOf(const RaceResult& result) {
  engine::JsonEvent claim = result.json();
  claim.erase("event");
  return claim.dump();
}

}  // namespace cd::app
