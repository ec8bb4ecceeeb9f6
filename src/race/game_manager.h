#pragma once
// The controller of the city scene: the run's clock, its drift score and coins, the pickups'
// payouts, the continue offer, game over, pause and the race's buttons.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/vehicle.h"

namespace cd {

class ClockSpawner;
class CoinSpawner;
class RaceVehicleController;

/// Lives on the scene object "GameManager", one per city scene; pickups and the car's hooks
/// find it there.
class GameManager : public Behaviour {
 public:
  enum class GameState : std::int32_t { PLAYING = 0, CONTINUE = 1, GAME_OVER = 2 };

  /// The state of the current run, for the whole program; set to PLAYING when a run starts.
  static inline GameState gameState = GameState::PLAYING;

  static constexpr Vector3 carStart{-100.0f, 1.0f, -105.0f};
  static constexpr float runSeconds = 60.0f;       ///< s at the start of a run
  static constexpr float continueSeconds = 40.0f;  ///< s after a continue
  static constexpr float bankDelay = 1.7f;         ///< s without new points before they are banked
  static constexpr float pausedScale = 1e-6f;
  static constexpr float continueScale = 1e-8f;
  static constexpr float gameOverScale = 1e-7f;

  Ref<RaceVehicleController> carController;
  GameObject labelTutorial;
  GameObject InGameHUD;
  GameObject continuePanel;
  GameObject gameOverMenu;
  GameObject pauseMenu;
  Ref<Label> labelTotalCoins;
  Ref<Label> labelFinalScore;
  Ref<Label> labelPlusCoins;
  GameObject labelPlusCoinsTransform;
  Ref<Label> labelPlusTime;
  GameObject labelPlusTimeTransform;
  // Set by the scene.
  Ref<Label> labelCoins;
  Ref<Label> labelScore;
  Ref<Label> labelLastScore;
  Ref<Label> labelTimeLeft;
  std::vector<std::string> crowdSounds;
  Ref<AudioSource> crowdAudioSource;
  // Found at set-up.
  std::vector<Ref<ClockSpawner>> clockSpawnPoints;
  std::vector<Ref<CoinSpawner>> coinSpawnPoints;

  std::int32_t totalScore = 0;
  std::int32_t lastScore = 0;
  float timeLeft = runSeconds;
  bool isPaused = false;
  float curScoreTimer = 0.0f;
  std::int32_t coinsEarned = 0;
  GameObject ourCar;
  bool canContinue = true;

  void awake() override;
  void start() override;
  void update() override;
  void onEnable() override;
  void onDisable() override;
  void describe(FieldWriter& out) const override;

  void pausePressed();
  void resumePressed();
  void homePressed();
  void restartPressed();
  void resetCarPressed();
  void continueYesPressed();
  void continueNoPressed();
  /// For scene bindings: plays crowd sound `no` once; an index out of range plays nothing.
  void playCrowdSound(int no);

  void updateScore(std::int32_t addScore);
  void collided();
  /// Gives a hit prop without a rigid body one of mass 110; one that has a body is left alone.
  void breaked(GameObject obje);
  void GotCoin();
  void GotTime();
  /// Starts a rising, fading plus notice; an empty text keeps the label's own.
  void animateAdded(GameObject trans, Ref<Label> label, const std::string& text);

 private:
  void InstantiateClocks();
  void InstantiateCoins();
  void doGameOverThings();
  void animateDownLabel();
  Routine waitAndAnimateUpLabel();
  void animateUpLabel();
  Routine moveWow(GameObject trans, Ref<Label> label, float amount, float speed);
  void wowFinished(GameObject trans, Ref<Label> label);
  Routine waitAndStop();
  void didCompleteRewardedVideoEvent();
};

}  // namespace cd
