#pragma once
// The races of a run played against the online service: each race plays on the seed of the
// run ticket in hand and is queued for upload at its game over, with its recording, its
// "race" result as the claim and the build that played it. Before a race, the best judged
// run's ghost on the board of the car about to be raced is fetched in the background, and the
// race runs against it when it scored more than the car's kept ghost.

#include <limits>
#include <map>
#include <optional>

#include "app/race_recorder.h"
#include "engine/core/runtime.h"
#include "engine/online/online_game_services.h"
#include "platform/ghost_store.h"

namespace cd::app {

class OnlineRaces final : public engine::Subsystem {
 public:
  /// Sets the recorder's hooks and joins the runtime's frames; all three must outlive this,
  /// and the hooks are cleared when it goes.
  OnlineRaces(engine::Runtime& runtime, RaceRecorder& recorder, engine::OnlineGameServices& services);
  ~OnlineRaces() override;
  OnlineRaces(const OnlineRaces&) = delete;
  OnlineRaces& operator=(const OnlineRaces&) = delete;

  /// Asks for the ghost of a car newly chosen, once a launch for each car.
  void beginFrame() override;

 private:
  std::optional<std::uint64_t> startRace();
  void ghostArrived(int car, const std::vector<std::uint8_t>& bytes);

  engine::Runtime& runtime_;
  RaceRecorder& recorder_;
  engine::OnlineGameServices& services_;
  /// A ghost file given on the command line is raced whatever the board holds.
  std::optional<GhostRecord> commandLineGhost_;
  std::map<int, GhostRecord> onlineGhosts_;
  std::map<int, bool> asked_;
};

/// The claim of an upload: the "race" event's fields, without the event's name.
std::string claimOf(const RaceResult& result);

}  // namespace cd::app
