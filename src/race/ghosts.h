#pragma once
// Ghosts of the best race with each car. The recorder samples the player's car at every
// physics step of the race and, at game over, offers the race to the ghost store, which keeps
// it when it is the car's best. In the next race with that car the runner shows the kept race
// as "Ghost": the same car, in its paint, translucent (so it casts no shadow), with no
// collider and no sound, moved each frame to where it was at the same race time, and
// "Label_GhostDelta" on the HUD says how far ahead of it or behind it the player is. Race time
// runs while the race plays, so a continue's wait is not in it. The ghost changes nothing in
// the race itself. The player's option (Globals::ghosts) turns it off.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/behaviour.h"
#include "platform/ghost_store.h"
#include "platform/object.h"
#include "race/ghost_track.h"

namespace cd {

class GameManager;
class Label;
struct Material;

class GhostRecorder : public Behaviour {
 public:
  void start() override;
  void fixedUpdate() override;
  void update() override;
  void describe(FieldWriter& out) const override;

  const GhostTrack& track() const { return track_; }

 private:
  GhostTrack track_;
  GhostRecord record_;  // what is offered at game over, its bytes' room made at start
  Ref<GameManager> race_;
  float raceTime_ = 0.0f;  // s of the race's physics steps played so far
  bool offered_ = false;
};

class GhostRunner : public Behaviour {
 public:
  /// A ghost given from outside the store (a file on the command line), raced instead of the car's own.
  static inline std::optional<GhostRecord> given;
  /// How much of the ghost shows through: its colours' alpha.
  static constexpr float opacity = 0.35f;
  /// m from the camera within which the ghost fades out, so that one just behind the car
  /// does not fill the view: gone at `fadeNear`, whole from `fadeFar`.
  static constexpr float fadeNear = 3.0f;
  static constexpr float fadeFar = 9.0f;

  void start() override;
  void update() override;
  void describe(FieldWriter& out) const override;

  /// The points the player is ahead of the ghost at the race time reached (behind: negative).
  std::int32_t delta() const { return delta_; }
  /// The label's text for `delta` points ahead.
  static std::string deltaText(std::int32_t delta);

 private:
  void place();

  GhostTrack track_;
  Ref<GameManager> race_;
  GameObject ghost_;
  std::vector<Material*> materials_;  // the ghost's own, faded together
  Label* label_ = nullptr;
  float raceTime_ = 0.0f;  // s of race time, frame by frame
  std::int32_t delta_ = 0;
};

}  // namespace cd
