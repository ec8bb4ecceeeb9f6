#include "app/online_races.h"

namespace cd::app {

OnlineRaces::OnlineRaces(RaceRecorder& recorder, engine::OnlineGameServices& services)
    : recorder_(recorder), services_(services) {
  recorder_.setSeedSource([this] { return services_.startRace(); });
  recorder_.setOnRaceEnd([this](const std::string& recording, const RaceResult& result) {
    services_.finishRace(recording, claimOf(result), buildId(), result.score, result.car);
  });
}

OnlineRaces::~OnlineRaces() {
  recorder_.setSeedSource(nullptr);
  recorder_.setOnRaceEnd(nullptr);
}

std::string claimOf(const RaceResult& result) {
  engine::JsonEvent claim = result.json();
  claim.erase("event");
  return claim.dump();
}

}  // namespace cd::app
