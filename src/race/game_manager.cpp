/*
 * Runs one race from set-up to game over. awake looks up the scene's objects by name and creates
 * the car, start fills the course with pickups, and update counts the clock down and banks drift
 * points. Points gather in lastScore through updateScore; a quiet spell moves them to totalScore
 * and pays coins, while collided discards them. When the clock runs out the run either waits in
 * CONTINUE for a rewarded video or goes to GAME_OVER, and gameState decides whether update does
 * more than read the pause key.
 */
#include "race/game_manager.h"

#include <cmath>
#include <cstdio>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "race/pickups.h"
#include "race/simple_tweener.h"
#include "race/vehicle_hooks.h"
#include "services/game_services_manager.h"
#include "services/my_video_ad_manager.h"
#include "state/globals.h"
#include "state/save_manager.h"

namespace cd {

namespace {

// Notices wait far off to the side between uses. Each one starts at noticeStart, and wowFinished
// sends it back out by its x alone.
constexpr Vector3 noticeParked{5000.0f, 92.0f, 0.0f};
constexpr Vector3 noticeStart{0.0f, 70.0f, 0.0f};

/// Components of type T on root and its descendants, depth first in child order, skipping
/// inactive objects and everything under them.
template <class T>
void collectActive(GameObject object, std::vector<Ref<T>>& out) {
  if (!object || !object.activeSelf()) return;
  if (Ref<T> found = object.getComponent<T>()) out.push_back(found);
  for (int i = 0; i < object.childCount(); ++i) collectActive(object.child(i), out);
}

// Gives an empty reference when the object is missing; setText and setActive below ignore such a
// reference, so a scene without the label still runs.
Ref<Label> labelOn(const char* name) {
  GameObject o = GameObject::find(name);
  return o ? o.getComponent<Label>() : Ref<Label>{};
}

void setText(const Ref<Label>& label, std::string text) {
  if (Label* l = label.get()) l->text = std::move(text);
}

void setActive(const Ref<Label>& label, bool active) {
  if (Label* l = label.get()) l->gameObject().setActive(active);
}

std::string oneDecimal(float seconds) {
  // Halves round away from zero (59.25 reads "59.3"); printf alone would round them to even.
  // Ten times a float is exact in a double, so only true halves are pushed outward.
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", std::round(static_cast<double>(seconds) * 10.0) / 10.0);
  return text;
}

}  // namespace

void GameManager::awake() {
  canContinue = true;
  labelTutorial = GameObject::find("Label_Tutorial");
  // Emptied first because collectActive only appends: filling a list twice would place two pickups
  // at each point.
  clockSpawnPoints.clear();
  coinSpawnPoints.clear();
  collectActive(GameObject::find("CLOCK_SPAWN_POINTS"), clockSpawnPoints);
  collectActive(GameObject::find("COIN_SPAWN_POINTS"), coinSpawnPoints);

  labelPlusCoins = labelOn("Label_Added_Coins");
  labelPlusCoinsTransform = labelPlusCoins ? labelPlusCoins->gameObject() : GameObject{};
  labelPlusCoinsTransform.setLocalPosition(noticeParked);
  labelPlusTime = labelOn("Label_Added_Time");
  labelPlusTimeTransform = labelPlusTime ? labelPlusTime->gameObject() : GameObject{};
  labelPlusTimeTransform.setLocalPosition(noticeParked);

  continuePanel = GameObject::find("ContinuePanel");
  continuePanel.setActive(false);
  InGameHUD = GameObject::find("InGameHUD");
  labelFinalScore = labelOn("Label_Final_Score");
  labelTotalCoins = labelOn("Label_Coins_Earned");
  gameOverMenu = GameObject::find("GameOverMenu");
  gameOverMenu.setActive(false);
  pauseMenu = GameObject::find("PauseMenu");
  pauseMenu.setActive(false);

  // The number picks the template, so a selectedCar of 3 creates "cars/car3". The car has to exist
  // before start, which takes carController from it.
  ourCar = Templates::instantiate("cars/car" + std::to_string(Globals::selectedCar), carStart, Quaternion::identity());
  if (GameObject body = ourCar.findChild("Chassis/Body")) {
    if (Ref<MeshRenderer> renderer = body.getComponent<MeshRenderer>())
      renderer->setSharedMaterialColor(Globals::carColor);
  }
  if (GameObject view = GameObject::findWithTag(Camera::mainTag)) {
    Ref<VehicleCamera> follow = view.getComponent<VehicleCamera>();
    Ref<VehicleController> car = ourCar.getComponent<VehicleController>();
    if (follow && car) follow->setTarget(*car);
  }
}

void GameManager::start() {
  if (GameObject music = GameObject::find("MenuMusic")) {
    if (Ref<AudioSource> source = music.getComponent<AudioSource>()) source->volume = 0.4f;
  } else {
    // Started straight into the race (a test track run): no music object came along.
    Log::warning("no \"MenuMusic\" object: the race runs without music");
  }
  carController = ourCar.getComponent<RaceVehicleController>();
  // gameState is static and outlives the scene, so a new run would otherwise still hold the
  // GAME_OVER of the one before and update would return early.
  gameState = GameState::PLAYING;
  InstantiateClocks();
  InstantiateCoins();
  // First link of the tutorial label's chain: down after a second, a wait of two seconds, then up
  // again.
  invoke("animateDownLabel", 1.0f, [this] { animateDownLabel(); });
}

void GameManager::update() {
  if (Input::getKeyDown(Key::P)) {
    // This key shares isPaused with the pause menu, so Escape pressed after it takes the resume
    // branch below.
    Time::setTimeScale(isPaused ? 1.0f : pausedScale);
    isPaused = !isPaused;
  }
  if (gameState != GameState::PLAYING) return;

  timeLeft -= Time::deltaTime();
  setText(labelTimeLeft, oneDecimal(timeLeft));
  if (timeLeft < 0.0f) {
    // The offer can be taken once a run: didCompleteRewardedVideoEvent clears canContinue, so the
    // next time the clock runs out this goes straight to game over. With no video ready the run
    // ends at once.
    if (canContinue && MyVideoAdManager::IsVideoAvailable()) {
      gameState = GameState::CONTINUE;
      continuePanel.setActive(true);
      gameOverMenu.setActive(false);
      InGameHUD.setActive(false);
      Time::setTimeScale(continueScale);
    } else {
      doGameOverThings();
    }
  }

  if (Input::getKeyDown(Key::Escape)) {
    if (isPaused) {
      resumePressed();
    } else {
      pausePressed();
    }
  }

  // The wait runs only while points are pending, and updateScore sets it back to 0, so a drift
  // that keeps scoring is not banked until it pauses for longer than bankDelay.
  if (lastScore > 0) curScoreTimer += Time::deltaTime();
  if (curScoreTimer > bankDelay) {
    totalScore += lastScore;
    // Each bank is paid by itself and its remainder is not carried over: 2500 points pay 2 coins,
    // while two banks of 600 pay none although the total grows by 1200.
    const std::int32_t coins = lastScore / 1000;
    if (lastScore >= 1000) {
      coinsEarned += coins;
      animateAdded(labelPlusCoinsTransform, labelPlusCoins, "+" + std::to_string(coins));
    }
    lastScore = 0;
    setActive(labelLastScore, false);
    setText(labelScore, "SCORE: " + std::to_string(totalScore));
    setText(labelCoins, "COINS: " + std::to_string(coinsEarned));
    // Left above bankDelay, the timer would bring update back into this block on the next frame.
    curScoreTimer = 0.0f;
  }
}

void GameManager::onEnable() {
  // Subscribed only while enabled; onDisable removes the same object and method pair, so the
  // static event does not go on calling a manager that is switched off.
  MyVideoAdManager::videoCompleted.subscribe(this, &GameManager::didCompleteRewardedVideoEvent);
}

void GameManager::onDisable() {
  MyVideoAdManager::videoCompleted.unsubscribe(this, &GameManager::didCompleteRewardedVideoEvent);
}

void GameManager::describe(FieldWriter& out) const {
  out.integer("gameState", static_cast<std::int64_t>(gameState));
  out.integer("totalScore", totalScore);
  out.integer("lastScore", lastScore);
  out.number("timeLeft", timeLeft);
  out.boolean("isPaused", isPaused);
  out.number("curScoreTimer", curScoreTimer);
  out.integer("coinsEarned", coinsEarned);
  out.object("ourCar", ourCar);
  out.boolean("canContinue", canContinue);
}

// Adds to the pending points and restarts their wait: 200 and then 300 within the delay read
// "+500" and are banked together. The label is shown again here because banking and collisions
// hide it.
void GameManager::updateScore(std::int32_t addScore) {
  setActive(labelLastScore, true);
  lastScore += addScore;
  curScoreTimer = 0.0f;
  setText(labelLastScore, "+" + std::to_string(lastScore));
}

// Costs the pending points only; what is already in totalScore and coinsEarned stays.
void GameManager::collided() {
  lastScore = 0;
  curScoreTimer = 0.0f;
  setActive(labelLastScore, false);
}

void GameManager::breaked(GameObject obje) {
  if (!obje || obje.getComponent<Rigidbody>()) return;
  obje.addComponent<Rigidbody>().setMass(110.0f);
}

void GameManager::GotCoin() {
  // Paid straight into coinsEarned, without the pending wait, so a later collision cannot take
  // these coins back.
  coinsEarned += 25;
  setText(labelCoins, "COINS: " + std::to_string(coinsEarned));
  animateAdded(labelPlusCoinsTransform, labelPlusCoins, "+25");
}

void GameManager::GotTime() {
  // Added to whatever is left, with no upper limit: 58 seconds become 63.
  timeLeft += 5.0f;
  animateAdded(labelPlusTimeTransform, labelPlusTime, {});
}

void GameManager::animateAdded(GameObject trans, Ref<Label> label, const std::string& text) {
  if (!text.empty()) setText(label, text);
  // Must come before moveWow starts, since that routine works out its target from the label's
  // current height: 70 + 80 = 150.
  trans.setLocalPosition(noticeStart);
  startRoutine(moveWow(trans, label, 80.0f, 75.0f));
}

// Raises the notice a little each frame until it is nearly at its target. amount is first the
// whole climb and afterwards the distance still to go. From 70 to 150 at 75 units a second, the
// label passes 140 after about 0.93 s, then loses speed by a factor of 1.02 a frame, and finishes
// once less than 2 units remain.
Routine GameManager::moveWow(GameObject trans, Ref<Label> label, float amount, float speed) {
  const float target = trans.localPosition().y + amount;
  for (;;) {
    if (amount < 10.0f) speed /= 1.02f;
    if (amount < 2.0f) {
      wowFinished(trans, label);
      co_return;
    }
    Vector3 at = trans.localPosition();
    at.y += speed * Time::deltaTime();
    trans.setLocalPosition(at);
    amount = target - at.y;
    // Loses about 0.84 of its opacity over those first 0.93 s, so the notice is almost gone when
    // it starts to slow down.
    if (Label* l = label.get()) l->color.a -= 0.9f * Time::deltaTime();
    co_await WaitFrame{};
  }
}

// Parks the notice and makes it opaque again, or its next showing would start out faded. The
// height can stay as it is, because animateAdded sets the whole position.
void GameManager::wowFinished(GameObject trans, Ref<Label> label) {
  Vector3 at = trans.localPosition();
  at.x = 5000.0f;
  trans.setLocalPosition(at);
  if (Label* l = label.get()) l->color.a = 1.0f;
}

void GameManager::animateDownLabel() {
  GameObject label = labelTutorial;
  SimpleTween::Tween* tween = SimpleTween::SimpleTweener::AddTween<Vector3>(
      [label] { return label.localPosition(); }, [label](Vector3 at) mutable { label.setLocalPosition(at); },
      Vector3{0.0f, 190.0f, 0.0f}, 0.6f);
  // Without a tween the chain stops here, as only its completion schedules the way back up.
  if (!tween) return;
  tween->UseRealTime(true).Ease(SimpleTween::Easing::EaseOut).OnCompleted([this] {
    startRoutine(waitAndAnimateUpLabel());
  });
}

// A routine of its own because the tween's completion callback is a plain function and cannot
// wait.
Routine GameManager::waitAndAnimateUpLabel() {
  co_await WaitSeconds{2.0f};
  animateUpLabel();
}

void GameManager::animateUpLabel() {
  GameObject label = labelTutorial;
  SimpleTween::Tween* tween = SimpleTween::SimpleTweener::AddTween<Vector3>(
      [label] { return label.localPosition(); }, [label](Vector3 at) mutable { label.setLocalPosition(at); },
      Vector3{0.0f, 720.0f, 0.0f}, 0.5f);
  if (tween) tween->UseRealTime(true).Ease(SimpleTween::Easing::EaseIn);
}

// Flips isPaused instead of setting it, so it expects a run that is not paused, and resumePressed
// the reverse. update chooses between the two by that same flag.
void GameManager::pausePressed() {
  pauseMenu.setActive(true);
  Time::setTimeScale(pausedScale);
  isPaused = !isPaused;
}

void GameManager::resumePressed() {
  pauseMenu.setActive(false);
  Time::setTimeScale(1.0f);
  isPaused = !isPaused;
}

void GameManager::homePressed() {
  // Puts back normal speed first, since the button may be pressed while a pause or game over has
  // slowed time. The destination goes through Globals::sceneToLoad, which must be set before the
  // "loader" scene is requested.
  Time::setTimeScale(1.0f);
  Globals::sceneToLoad = "garage";
  SceneManager::loadScene("loader");
}

void GameManager::restartPressed() {
  Time::setTimeScale(1.0f);
  Globals::sceneToLoad = "city";
  SceneManager::loadScene("loader");
}

void GameManager::resetCarPressed() {
  if (RaceVehicleController* car = carController.get()) car->myResetCar();
}

// Only starts the video. The state stays CONTINUE and the panel stays up until
// didCompleteRewardedVideoEvent or continueNoPressed moves the run on.
void GameManager::continueYesPressed() { MyVideoAdManager::DisplayVideo(); }

void GameManager::continueNoPressed() {
  Time::setTimeScale(1.0f);
  continuePanel.setActive(false);
  doGameOverThings();
}

// Resumes the same run: the score and coins are kept, while the clock is set to continueSeconds,
// not increased by it. Clearing canContinue uses up the offer.
void GameManager::didCompleteRewardedVideoEvent() {
  Time::setTimeScale(1.0f);
  timeLeft = continueSeconds;
  gameState = GameState::PLAYING;
  RaceVehicleController* car = carController.get();
  if (car) car->myResetCar();
  continuePanel.setActive(false);
  gameOverMenu.setActive(false);
  InGameHUD.setActive(true);
  if (car) car->setEngineSound(true);
  canContinue = false;
}

void GameManager::playCrowdSound(int no) {
  AudioSource* source = crowdAudioSource.get();
  // The negative test has to come before the cast, which would turn -1 into a huge index.
  if (!source || no < 0 || static_cast<std::size_t>(no) >= crowdSounds.size()) return;
  source->clip = crowdSounds[static_cast<std::size_t>(no)];
  source->playOneShot();
}

void GameManager::InstantiateClocks() {
  for (const Ref<ClockSpawner>& point : clockSpawnPoints) {
    if (ClockSpawner* p = point.get()) p->instantiate();
  }
}

void GameManager::InstantiateCoins() {
  for (const Ref<CoinSpawner>& point : coinSpawnPoints) {
    if (CoinSpawner* p = point.get()) p->instantiate();
  }
}

// Reached from update when no continue is on offer and from continueNoPressed when one is
// declined. Leaving PLAYING stops update from counting down again, which would add the money and
// post the score a second time.
void GameManager::doGameOverThings() {
  gameState = GameState::GAME_OVER;
  gameOverMenu.setActive(true);
  InGameHUD.setActive(false);
  setText(labelTotalCoins, std::to_string(coinsEarned));
  setText(labelFinalScore, "SCORE:  " + std::to_string(totalScore));
  SaveManager::AddMoney(coinsEarned);
  startRoutine(waitAndStop());
  GameServicesManager::Instance().PostToLeaderboard(totalScore);
}

// Lets the scene move on for half a second behind the menu before slowing it almost to a
// standstill.
Routine GameManager::waitAndStop() {
  co_await WaitSeconds{0.5f};
  Time::setTimeScale(gameOverScale);
}

}  // namespace cd
