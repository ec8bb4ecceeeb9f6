#pragma once
// Coins (+25 coins) and clocks (+5 s): made once per run at their spawn points, spinning
// while on screen, collected by the car's "carCoinCollider" trigger.

#include <cstdint>
#include <string>

#include "platform/engine.h"

namespace cd {

class GameManager;

/// A pickup's own object carries its renderer, its trigger, this behaviour and the sound it
/// makes when collected.
class Pickup : public Behaviour {
 public:
  static constexpr float defaultSpeed = 6.0f;  ///< degrees per physics step
  static constexpr std::int32_t stagger = 4;   ///< degrees between successive pickups

  Ref<GameManager> gameManager;
  float coinSpeed = defaultSpeed;
  GameObject coinTrans;
  bool canUpdate = false;

  void start() override;
  void fixedUpdate() override;
  void onBecameVisible() override;
  void onBecameInvisible() override;
  void onTriggerEnter(GameObject other) override;

 protected:
  /// The class-wide starting angle of the next pickup of this kind.
  virtual std::int32_t& turnCount() = 0;
  virtual void payOut(GameManager& manager) = 0;
};

class CoinController : public Pickup {
 public:
  /// Degrees; grows by 4 with every coin that starts, for the whole program.
  static inline std::int32_t coinTurnCount = 0;

 protected:
  std::int32_t& turnCount() override { return coinTurnCount; }
  void payOut(GameManager& manager) override;
};

class ClockController : public Pickup {
 public:
  static inline std::int32_t coinTurnCount = 0;

 protected:
  std::int32_t& turnCount() override { return coinTurnCount; }
  void payOut(GameManager& manager) override;
};

/// A point where one pickup is made at the start of a run; it does nothing on its own.
class CoinSpawner : public Behaviour {
 public:
  /// Resource path of the pickup's template.
  std::string coinTemplate;
  /// Makes one pickup at this point's world position, unrotated, at the scene's top level.
  void instantiate();
};

class ClockSpawner : public Behaviour {
 public:
  std::string clockTemplate;
  void instantiate();
};

}  // namespace cd
