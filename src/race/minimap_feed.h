#pragma once
// What the race HUD's minimap shows: the player's car as its arrow and every coin and clock
// still in the city as a dot, read from the race each frame.

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace cd {

class GameManager;

class MinimapFeed : public Behaviour {
 public:
  Ref<Minimap> map;
  Ref<GameManager> race;
  /// The tag every coin and clock carries.
  std::string pickupTag;
  Color coinColor{1.0f, 0.82f, 0.2f, 1.0f};
  Color clockColor{0.45f, 0.85f, 1.0f, 1.0f};

  void lateUpdate() override;

 private:
  struct Tracked {
    GameObject pickup;
    Color color;
  };
  /// The race makes its pickups once, in its start step, so they are gathered once, after it.
  void gather();

  std::vector<Tracked> pickups_;
  bool gathered_ = false;
};

}  // namespace cd
