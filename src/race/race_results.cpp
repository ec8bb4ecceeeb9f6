/*
 * Follows a run frame by frame and turns its totals into label text when it ends. During the run,
 * update() feeds the pending and banked points to the watch and adds up drift coins, best bank,
 * longest drift and clocks. The first frame in GAME_OVER goes to finish() instead, which settles
 * the score, offers it as the personal best and fills the labels; its flag then stops all further
 * updates.
 */
#include "race/race_results.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/time.h"
#include "race/drift_reading.h"
#include "race/game_manager.h"
#include "race/personal_best.h"
#include "services/game_services_manager.h"
#include "state/globals.h"

namespace cd {

namespace {

constexpr float clockSeconds = 5.0f;  // what a clock pickup adds

void setText(const Ref<Label>& label, std::string text) {
  if (Label* l = label.get()) l->text = std::move(text);
}

void setShown(const Ref<Label>& label, bool shown) {
  if (Label* l = label.get()) l->gameObject().setActive(shown);
}

}  // namespace

std::string RaceResults::nextCarText(const std::array<bool, 6>& available, std::int32_t purse,
                                     const std::vector<std::int32_t>& prices) {
  // The shorter list sets the limit, so a car without a price is never looked up.
  const std::size_t cars = std::min(available.size(), prices.size());
  for (std::size_t car = 1; car < cars; ++car) {
    if (available[car]) continue;
    // Widened to 64 bits so that the subtraction cannot overflow. A price of 2000 with a purse of
    // 740 leaves 1260.
    const std::int64_t need = static_cast<std::int64_t>(prices[car]) - purse;
    if (need <= 0) return "ENOUGH COINS FOR THE NEXT CAR: BUY IT IN THE GARAGE";
    return std::to_string(need) + " MORE COINS FOR THE NEXT CAR";
  }
  return "EVERY CAR UNLOCKED";
}

std::string RaceResults::secondsText(float seconds) {
  char text[32];
  // Negative times are shown as "0.0 S".
  std::snprintf(text, sizeof text, "%.1f S", static_cast<double>(std::max(seconds, 0.0f)));
  return text;
}

void RaceResults::start() {
  if (const GameManager* r = race.get()) {
    // The baseline for the first countClocks(), which compares against the frame before.
    lastTimeLeft_ = r->timeLeft;
    couldContinue_ = r->canContinue;
  }
  setShown(labelNewBest, false);
  setShown(labelLeaderboard, false);
}

void RaceResults::update() {
  const GameManager* r = race.get();
  if (!r || finished) return;
  const float dt = Time::deltaTime();
  clock_ += dt;
  // Observed before the game-over test, so that a bank made in the final frame still reaches
  // finish().
  const PendingChange change = watch_.observe(r->lastScore, r->totalScore, clock_);
  const bool over = GameManager::gameState == GameManager::GameState::GAME_OVER;
  // At the time-out the race ends its run before it banks that frame's points: the score it
  // shows and posts has them not.
  if (over) {
    finish(*r, change);
    return;
  }
  if (change.kind == PendingChange::Kind::Banked) {
    driftCoins += drift::coinsFor(change.points);
    bestBank = std::max(bestBank, change.points);
    longestDrift = std::max(longestDrift, change.driftSeconds);
  }
  countClocks(*r, dt);
}

void RaceResults::countClocks(const GameManager& r, float dt) {
  // Every frame of play takes the frame's time off the clock; a clock puts five seconds
  // back, and a continue sets it afresh.
  const float expected = lastTimeLeft_ - (wasPlaying_ ? dt : 0.0f);
  // When canContinue changes, the clock was set afresh and its jump must not count as pickups.
  if (r.canContinue == couldContinue_) {
    // From 20.0 s with a frame of 0.02 s, 19.98 is expected; finding 24.98 gives 5 / 5 = 1 clock,
    // and two in one frame give 2. Rounding absorbs small differences, and a drop counts as 0.
    clocksTaken += std::max(0, static_cast<std::int32_t>(std::lround((r.timeLeft - expected) / clockSeconds)));
  }
  lastTimeLeft_ = r.timeLeft;
  // Kept for the next call: the state now decides whether that frame's time is expected to come
  // off the clock.
  wasPlaying_ = GameManager::gameState == GameManager::GameState::PLAYING;
  couldContinue_ = r.canContinue;
}

void RaceResults::finish(const GameManager& r, const PendingChange& change) {
  finished = true;
  const std::int32_t lateBank = change.kind == PendingChange::Kind::Banked ? change.points : 0;
  // With 1500 banked, 300 of them in this frame, the score is 1200.
  const std::int32_t score = r.totalScore - lateBank;
  driftPoints = score;
  // Pickup coins are what remains of the coins earned. The late bank's coins come off separately
  // because update() returned before adding them to driftCoins.
  pickupCoins = r.coinsEarned - drift::coinsFor(lateBank) - driftCoins;
  newBest = PersonalBest::Offer(score);
  // Read after the offer, so a new best is already included; the maximum keeps the shown best from
  // falling below this run's score.
  bestScore = std::max(score, PersonalBest::Load());
  show();
  setText(labelNextCar, nextCarText(Globals::availableCars, Globals::totalMoney, carPrices));
  setShown(labelLeaderboard, !GameServicesManager::Instance().Authenticated());
}

void RaceResults::show() {
  setText(labelDriftPoints, "DRIFT POINTS  " + std::to_string(driftPoints));
  setText(labelLongestDrift, "LONGEST DRIFT  " + secondsText(longestDrift));
  setText(labelBestBank, "BEST BANK  " + std::to_string(bestBank));
  setText(labelCoins,
          "COINS  " + std::to_string(driftCoins) + " FROM DRIFTS, " + std::to_string(pickupCoins) + " FROM PICKUPS");
  setText(labelClocks, "CLOCKS TAKEN  " + std::to_string(clocksTaken));
  setText(labelBestScore, "BEST  " + std::to_string(bestScore));
  setShown(labelNewBest, newBest);
}

void RaceResults::describe(FieldWriter& out) const {
  out.integer("driftPoints", driftPoints);
  out.number("longestDrift", longestDrift);
  out.integer("bestBank", bestBank);
  out.integer("driftCoins", driftCoins);
  out.integer("pickupCoins", pickupCoins);
  out.integer("clocksTaken", clocksTaken);
  out.integer("bestScore", bestScore);
  out.boolean("newBest", newBest);
  out.boolean("finished", finished);
}

}  // namespace cd
