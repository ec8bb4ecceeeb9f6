#pragma once
// The races of a run played against the online service: each race plays on the seed of the
// run ticket in hand and is queued for upload at its game over, with its recording, its
// "race" result as the claim and the build that played it.

#include "app/race_recorder.h"
#include "engine/online/online_game_services.h"

namespace cd::app {

class OnlineRaces {
 public:
  /// Sets the recorder's hooks; both must outlive this, and the hooks are cleared when it goes.
  OnlineRaces(RaceRecorder& recorder, engine::OnlineGameServices& services);
  ~OnlineRaces();
  OnlineRaces(const OnlineRaces&) = delete;
  OnlineRaces& operator=(const OnlineRaces&) = delete;

 private:
  RaceRecorder& recorder_;
  engine::OnlineGameServices& services_;
};

/// The claim of an upload: the "race" event's fields, without the event's name.
std::string claimOf(const RaceResult& result);

}  // namespace cd::app
