#include <functional>
#include <string>

#include "controls/driving_options.h"
#include "controls/driving_prompt.h"
#include "controls/race_camera_switch.h"
#include "platform/audio.h"
#include "race/game_manager.h"
#include "scenes/city/city_parts.h"
#include "scenes/ui_builder.h"

namespace cd::scenes::city {

namespace {

constexpr Vector2 menuSize{720.0f, 480.0f};
constexpr Vector2 drivingButtonSize{120.0f, 120.0f};

/// Binds a control to an operation of the race manager, held by handle so a click after the
/// race is gone does nothing.
std::function<void()> bind(GameManager& race, void (GameManager::*operation)()) {
  Ref<GameManager> ref = race;
  return [ref, operation] {
    if (GameManager* r = ref.get()) (r->*operation)();
  };
}

/// Starts active: the race manager finds it by name, then hides it.
GameObject menu(const std::string& name, const std::string& title) {
  GameObject m = dialogPanel(name, menuSize, true);
  label("Label_" + name + "Title", m, {0.0f, 180.0f}, title, 40.0f);
  return m;
}

Ref<DrivingButton> drivingButton(const std::string& name, GameObject hud, Vector2 position,
                                 const std::string& caption) {
  Button& b = button(name, hud, position, caption, {}, drivingButtonSize);
  return b.gameObject().addComponent<DrivingButton>();
}

}  // namespace

void buildRaceInterface(GameManager& race, DrivingOptions& options, RaceCameraSwitch& cameras) {
  GameObject hud = place("InGameHUD", {}, {0.0f, 0.0f});
  race.labelTimeLeft = label("Label_TimeLeft", hud, {0.0f, 340.0f}, "60.0", 48.0f);
  race.labelScore = label("Label_Score", hud, {-480.0f, 340.0f}, "SCORE: 0", 32.0f);
  Label& pending = label("Label_LastScore", hud, {-480.0f, 290.0f}, "+0", 32.0f);
  pending.gameObject().setActive(false);
  race.labelLastScore = pending;
  race.labelCoins = label("Label_Coins", hud, {400.0f, 340.0f}, "COINS: 0", 32.0f);
  // Hidden by the ghost's runner when the race has no ghost.
  label("Label_GhostDelta", hud, {400.0f, 295.0f}, "", 26.0f);
  button("Button_Pause", hud, {620.0f, 340.0f}, "II", bind(race, &GameManager::pausePressed), {80.0f, 64.0f});
  button("Button_ResetCar", hud, {600.0f, 250.0f}, "RESET", bind(race, &GameManager::resetCarPressed), {120.0f, 64.0f});
  Ref<RaceCameraSwitch> camerasRef = cameras;
  button("Button_Camera", hud, {600.0f, 160.0f}, "CAM",
         [camerasRef] {
           if (RaceCameraSwitch* c = camerasRef.get()) c->cameraPressed();
         },
         {120.0f, 64.0f});
  options.steerLeftButton = drivingButton("Button_SteerLeft", hud, {-560.0f, -280.0f}, "<");
  options.steerRightButton = drivingButton("Button_SteerRight", hud, {-420.0f, -280.0f}, ">");
  options.brakeButton = drivingButton("Button_Brake", hud, {300.0f, -280.0f}, "BRAKE");
  options.handbrakeButton = drivingButton("Button_Handbrake", hud, {430.0f, -280.0f}, "HAND");
  options.throttleButton = drivingButton("Button_Throttle", hud, {560.0f, -280.0f}, "GAS");
  buildMinimap(hud, race);

  // Above the screen's top; the race slides it down and back up once at the start.
  Label& tutorial = label("Label_Tutorial", {}, {0.0f, 720.0f}, "DRIFT FOR POINTS, GRAB COINS AND CLOCKS!", 36.0f);
  // What it says follows the player's controls; where it goes is the race manager's.
  GameObject::create("DrivingPrompt").addComponent<DrivingPrompt>().tutorial = tutorial;
  // The race parks the notices off screen and raises them from the middle on a payout.
  label("Label_Added_Coins", {}, {0.0f, 70.0f}, "+25", 40.0f);
  label("Label_Added_Time", {}, {0.0f, 70.0f}, "+5 SEC", 40.0f);

  GameObject offer = menu("ContinuePanel", "TIME UP!");
  label("Label_ContinueQuestion", offer, {0.0f, 40.0f}, "WATCH A VIDEO FOR 40 MORE SECONDS?", 30.0f);
  button("Button_ContinueYes", offer, {-150.0f, -120.0f}, "YES", bind(race, &GameManager::continueYesPressed));
  button("Button_ContinueNo", offer, {150.0f, -120.0f}, "NO", bind(race, &GameManager::continueNoPressed));

  GameObject pause = menu("PauseMenu", "PAUSED");
  button("Button_Resume", pause, {0.0f, 60.0f}, "RESUME", bind(race, &GameManager::resumePressed));
  button("Button_Restart", pause, {0.0f, -30.0f}, "RESTART", bind(race, &GameManager::restartPressed));
  button("Button_Home", pause, {0.0f, -120.0f}, "GARAGE", bind(race, &GameManager::homePressed));

  // Its restart and home buttons do what the pause menu's do: the second of each name
  // carries the suffix 2.
  GameObject over = menu("GameOverMenu", "GAME OVER");
  label("Label_Final_Score", over, {0.0f, 80.0f}, "SCORE:  0", 36.0f);
  label("Label_CoinsEarnedCaption", over, {-80.0f, 0.0f}, "COINS", 32.0f);
  label("Label_Coins_Earned", over, {80.0f, 0.0f}, "0", 32.0f);
  button("Button_Restart2", over, {-150.0f, -150.0f}, "RESTART", bind(race, &GameManager::restartPressed));
  button("Button_Home2", over, {150.0f, -150.0f}, "GARAGE", bind(race, &GameManager::homePressed));
  buildRaceResults(race, over);
  buildDriftFeedback(race, hud);

  GameObject crowd = GameObject::create("CrowdSound");
  race.crowdAudioSource = crowd.addComponent<AudioSource>();
  race.crowdSounds = {"crowd_cheer", "crowd_applause", "crowd_whistle"};
}

}  // namespace cd::scenes::city
