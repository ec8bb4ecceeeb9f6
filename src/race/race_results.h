#pragma once
// What a run came to, shown with the game-over menu: the drift points banked, the longest
// drift and the best single bank, the coins from drifts and from pickups, the clocks taken,
// the personal best (stored, with a mark when beaten), the coins still needed for the next
// locked car and, for a signed-out player, that the score did not reach the leaderboard.
// It watches the race manager through the run and never changes it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"
#include "race/pending_watch.h"

namespace cd {

class GameManager;

class RaceResults : public Behaviour {
 public:
  // Set by the scene.
  Ref<GameManager> race;
  Ref<Label> labelDriftPoints;
  Ref<Label> labelLongestDrift;
  Ref<Label> labelBestBank;
  Ref<Label> labelCoins;
  Ref<Label> labelClocks;
  Ref<Label> labelBestScore;
  Ref<Label> labelNewBest;
  Ref<Label> labelNextCar;
  Ref<Label> labelLeaderboard;
  /// Each car's price, by car number.
  std::vector<std::int32_t> carPrices;

  // The run so far; fixed once it ends.
  std::int32_t driftPoints = 0;
  float longestDrift = 0.0f;
  std::int32_t bestBank = 0;
  std::int32_t driftCoins = 0;
  std::int32_t pickupCoins = 0;
  std::int32_t clocksTaken = 0;
  std::int32_t bestScore = 0;
  bool newBest = false;
  bool finished = false;

  /// "1260 MORE COINS FOR THE NEXT CAR", from the first locked car after car 0.
  static std::string nextCarText(const std::array<bool, 6>& available, std::int32_t purse,
                                 const std::vector<std::int32_t>& prices);
  /// Seconds with one decimal: "4.2 S".
  static std::string secondsText(float seconds);

  void start() override;
  void update() override;
  void describe(FieldWriter& out) const override;

 private:
  void countClocks(const GameManager& r, float dt);
  void finish(const GameManager& r, const PendingChange& change);
  void show();

  PendingWatch watch_;
  float clock_ = 0.0f;
  float lastTimeLeft_ = 0.0f;
  bool wasPlaying_ = true;
  bool couldContinue_ = true;
};

}  // namespace cd
