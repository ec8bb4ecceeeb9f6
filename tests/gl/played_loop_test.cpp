// The whole loop played in an offscreen window with one input family at a time: the menu
// and its options, the garage, a race driven, paused and run out, the continue offer and the
// game over menu, back to the garage, with only the SDL events that family makes.

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "garage/garage_controller.h"
#include "garage/my_color_picker.h"
#include "gl/window_game.h"
#include "services/game_services_manager.h"
#include "state/control_mode.h"
#include "state/globals.h"
#include "state/save_constants.h"
#include "state/save_helper.h"
#include "support/fresh_process.h"

namespace cd::test {
namespace {

/// Seconds of race time at the largest step a frame takes: the clock runs out in few frames.
constexpr float longStep = 0.333f;

int garageCar() {
  const GameObject o = GameObject::find("GarageController");
  const auto garage = o ? o.getComponent<GarageController>() : Ref<GarageController>();
  return garage ? garage->curCarNo : -1;
}

/// The paint on a car's "Chassis/Body".
Color bodyPaint(const std::string& car) {
  const GameObject o = GameObject::find(car);
  const GameObject body = o ? o.findChild("Chassis/Body") : GameObject();
  const auto renderer = body ? body.getComponent<MeshRenderer>() : Ref<MeshRenderer>();
  return renderer ? renderer->sharedMaterialColor() : Color::black();
}

void expectSignedIn(WindowGame& game) {
  EXPECT_TRUE(game.until([] { return GameServicesManager::Instance().Authenticated(); }, 30, longStep));
}

/// The offer comes once the clock has run out, the HUD gone.
void runTheClockOut(WindowGame& game) {
  ASSERT_TRUE(game.until([] { return WindowGame::active("ContinuePanel"); }, 400, longStep));
  EXPECT_EQ(GameManager::gameState, GameManager::GameState::CONTINUE);
  EXPECT_FALSE(WindowGame::active("InGameHUD"));
}

/// After the offer was turned down: the game over menu, and what the run earned.
struct RunResult {
  int coins, score;
};
RunResult expectGameOver(WindowGame& game) {
  EXPECT_EQ(GameManager::gameState, GameManager::GameState::GAME_OVER);
  EXPECT_TRUE(WindowGame::active("GameOverMenu"));
  const GameManager* race = game.race();
  if (!race) return {-1, -1};
  return {race->coinsEarned, race->totalScore};
}

void expectStored(WindowGame& game, RunResult run) {
  const std::string saved = game.saveShown();
  const std::string purse = SaveConstants::totalMoney;
  EXPECT_NE(saved.find(purse + "\t" + std::to_string(run.coins) + "\tok"), std::string::npos) << saved;
  const std::string board = game.leaderboard();
  EXPECT_EQ(board.rfind("1\t" + std::to_string(run.score) + "\t", 0), 0u) << board;
}

/// A game controller plugged in through SDL's virtual joystick: the game finds it as it finds
/// a device and reads it through SDL's controller mapping.
class VirtualPad {
 public:
  /// False, with the reason, where SDL cannot make one.
  bool attach(std::string& error) {
    // An offscreen window never has the keyboard focus, without which SDL holds back the
    // controller's input as meant for another program.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "played-loop pad";
    device_ = SDL_JoystickAttachVirtualEx(&desc);
    stick_ = device_ < 0 ? nullptr : SDL_JoystickOpen(device_);
    if (!stick_) {
      error = SDL_GetError();
      return false;
    }
    // The mapping reads a trigger's whole axis: at rest it lies at the bottom, not the middle.
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    return true;
  }
  ~VirtualPad() {
    if (stick_) SDL_JoystickClose(stick_);
    if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
  }

  /// Whether the game has opened it as a game controller.
  bool openedByTheGame() const {
    return stick_ && SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(stick_)) != nullptr;
  }
  void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(stick_, b, down ? 1 : 0); }
  void axis(SDL_GameControllerAxis a, Sint16 value) { SDL_JoystickSetVirtualAxis(stick_, a, value); }
  void tap(WindowGame& game, SDL_GameControllerButton b) {
    button(b, true);
    game.frames(1);
    button(b, false);
    game.frames(1);
  }

 private:
  int device_ = -1;
  SDL_Joystick* stick_ = nullptr;
};

TEST(PlayedLoop, WithTheKeyboardOnly) {
  playApart("keyboard-loop", [](WindowGame& game) {
    const auto tab = [&game] { game.tap(SDLK_TAB); };
    const auto press = [&game, &tab](const std::string& name) {
      if (game.focusOn(name, tab)) game.tap(SDLK_RETURN);
    };
    ASSERT_TRUE(game.untilScene("menu"));
    press("Button_GoogleSignIn");
    expectSignedIn(game);
    press("Button_Options");
    ASSERT_TRUE(WindowGame::active("OptionsDialog"));
    press("Button_ControlMethod");
    EXPECT_EQ(Globals::controlMode, ControlMode::TILT);
    const float sensitivity = Globals::sensitivity;
    ASSERT_TRUE(game.focusOn("Slider_Sensitivity", tab));
    game.tap(SDLK_RIGHT);
    EXPECT_NEAR(Globals::sensitivity, sensitivity + 0.1f, 1e-5f);
    press("Button_OptionsBack");
    EXPECT_FALSE(WindowGame::active("OptionsDialog"));
    EXPECT_EQ(SaveHelper::LoadInt(SaveConstants::controlMode, -1), static_cast<int>(ControlMode::TILT));
    EXPECT_FLOAT_EQ(SaveHelper::LoadFloat(SaveConstants::sensitivity, -1.0f), Globals::sensitivity);

    press("Button_Play");
    ASSERT_TRUE(game.untilScene("garage"));
    press("Button_Next");
    EXPECT_EQ(garageCar(), 1);
    // Shift+Tab walks back to the arrow before it.
    if (game.focusOn("Button_Prev", [&game] { game.tap(SDLK_TAB, KMOD_LSHIFT); })) game.tap(SDLK_KP_ENTER);
    EXPECT_EQ(garageCar(), 0);
    press("Button_Play");
    ASSERT_TRUE(game.untilScene("city"));
    game.frames(2);
    GameManager* race = game.race();
    ASSERT_TRUE(race && game.car());
    EXPECT_EQ(game.car()->steeringSource, SteeringSource::Tilt) << "as the options said";

    // Tilting is no use at a desk: the keys steer in either mode.
    const Vector3 start = game.car()->gameObject().position();
    WindowGame::key(SDLK_UP, true);
    game.frames(40);
    EXPECT_GT(game.car()->speed(), 8.0f);
    EXPECT_GT(Vector3::distance(game.car()->gameObject().position(), start), 15.0f);
    WindowGame::key(SDLK_RIGHT, true);
    WindowGame::key(SDLK_SPACE, true);
    // The car reads its driver in the physics step, before the frame's input is latched.
    game.frames(2);
    EXPECT_GT(game.car()->command.steer, 0.0f);
    EXPECT_GT(game.car()->command.handbrake, 0.0f);
    game.frames(10);
    for (SDL_Keycode k : {SDLK_SPACE, SDLK_RIGHT, SDLK_UP}) WindowGame::key(k, false);
    EXPECT_GT(race->lastScore + race->totalScore, 0) << "a handbrake turn at speed drifts";

    game.tap(SDLK_p);
    EXPECT_TRUE(race->isPaused);
    EXPECT_FALSE(WindowGame::active("PauseMenu"));
    const float pausedAt = race->timeLeft;
    game.frames(10);
    EXPECT_NEAR(race->timeLeft, pausedAt, 1e-3f);
    game.tap(SDLK_p);
    EXPECT_FALSE(race->isPaused);
    game.tap(SDLK_ESCAPE);
    EXPECT_TRUE(WindowGame::active("PauseMenu"));
    press("Button_Resume");
    EXPECT_FALSE(race->isPaused);
    EXPECT_FALSE(WindowGame::active("PauseMenu"));

    runTheClockOut(game);
    press("Button_ContinueNo");
    const RunResult run = expectGameOver(game);
    EXPECT_GT(run.score, 0);
    press("Button_Home2");
    ASSERT_TRUE(game.untilScene("garage"));
    expectStored(game, run);
  });
}

/// The touch screen's run, in TOUCH mode with the on-screen steering, pedals and handbrake.
TEST(PlayedLoop, WithFingersOnly) {
  playApart("touch-loop", [](WindowGame& game) {
    ASSERT_TRUE(game.untilScene("menu"));
    game.tapFinger("Button_GoogleSignIn");
    expectSignedIn(game);
    game.tapFinger("Button_Options");
    ASSERT_TRUE(WindowGame::active("OptionsDialog"));
    game.tapFinger("Button_ControlMethod");
    EXPECT_EQ(Globals::controlMode, ControlMode::TILT);
    game.tapFinger("Button_ControlMethod");
    EXPECT_EQ(Globals::controlMode, ControlMode::TOUCH);
    game.finger(SDL_FINGERDOWN, 4, WindowGame::pointsOf("Slider_Sensitivity", {-0.4f, 0.0f}));
    game.frames(1);
    game.finger(SDL_FINGERMOTION, 4, WindowGame::pointsOf("Slider_Sensitivity", {0.3f, 0.0f}));
    game.frames(1);
    game.finger(SDL_FINGERUP, 4, WindowGame::pointsOf("Slider_Sensitivity", {0.3f, 0.0f}));
    game.frames(1);
    EXPECT_NEAR(Globals::sensitivity, 0.8f, 0.02f);
    game.tapFinger("Button_OptionsBack");
    EXPECT_EQ(SaveHelper::LoadInt(SaveConstants::controlMode, -1), static_cast<int>(ControlMode::TOUCH));

    game.tapFinger("Button_Play");
    ASSERT_TRUE(game.untilScene("garage"));
    game.tapFinger("Button_Next");
    EXPECT_EQ(garageCar(), 1);
    game.tapFinger("Button_Prev");
    EXPECT_EQ(garageCar(), 0);
    game.tapFinger("Button_Play");
    ASSERT_TRUE(game.untilScene("city"));
    game.frames(2);
    GameManager* race = game.race();
    ASSERT_TRUE(race && game.car());
    ASSERT_TRUE(WindowGame::active("Button_SteerRight"));

    // One finger on the pedal all along; two more steer and pull the handbrake while it stays.
    const Vector3 start = game.car()->gameObject().position();
    game.finger(SDL_FINGERDOWN, 0, WindowGame::pointsOf("Button_Throttle"));
    game.frames(40);
    EXPECT_GT(game.car()->speed(), 8.0f);
    EXPECT_GT(Vector3::distance(game.car()->gameObject().position(), start), 15.0f);
    game.finger(SDL_FINGERDOWN, 1, WindowGame::pointsOf("Button_SteerRight"));
    game.finger(SDL_FINGERDOWN, 2, WindowGame::pointsOf("Button_Handbrake"));
    game.frames(2);
    EXPECT_GT(game.car()->command.throttle, 0.0f);
    EXPECT_GT(game.car()->command.steer, 0.0f);
    EXPECT_GT(game.car()->command.handbrake, 0.0f);
    game.frames(10);
    for (const auto& [id, button] :
         {std::pair{0, "Button_Throttle"}, std::pair{1, "Button_SteerRight"}, std::pair{2, "Button_Handbrake"}}) {
      game.finger(SDL_FINGERUP, id, WindowGame::pointsOf(button));
    }
    game.frames(2);
    EXPECT_EQ(game.car()->command.throttle, 0.0f);
    EXPECT_GT(race->lastScore + race->totalScore, 0);

    game.tapFinger("Button_Pause");
    EXPECT_TRUE(race->isPaused);
    EXPECT_TRUE(WindowGame::active("PauseMenu"));
    game.tapFinger("Button_Resume");
    EXPECT_FALSE(race->isPaused);

    runTheClockOut(game);
    game.tapFinger("Button_ContinueNo");
    const RunResult run = expectGameOver(game);
    game.tapFinger("Button_Restart2");
    ASSERT_TRUE(game.untilScene("loader"));
    ASSERT_TRUE(game.untilScene("city"));
    game.frames(1);
    ASSERT_TRUE(game.race());
    EXPECT_NEAR(game.race()->timeLeft, GameManager::runSeconds, 0.1f);
    expectStored(game, run);
  });
}

/// The mouse holds one on-screen control at a time: the pedal, then the steering.
TEST(PlayedLoop, WithTheMouseOnly) {
  playApart("mouse-loop", [](WindowGame& game) {
    ASSERT_TRUE(game.untilScene("menu"));
    game.click("Button_GoogleSignIn");
    expectSignedIn(game);
    game.click("Button_Options");
    const Vector2 from = WindowGame::pointsOf("Slider_Sensitivity", {0.2f, 0.0f});
    const Vector2 to = WindowGame::pointsOf("Slider_Sensitivity", {-0.3f, 0.0f});
    WindowGame::mouse(SDL_MOUSEMOTION, from);
    WindowGame::mouse(SDL_MOUSEBUTTONDOWN, from);
    game.frames(1);
    WindowGame::mouse(SDL_MOUSEMOTION, to);
    game.frames(1);
    WindowGame::mouse(SDL_MOUSEBUTTONUP, to);
    game.frames(1);
    EXPECT_NEAR(Globals::sensitivity, 0.2f, 0.02f);
    game.click("Button_OptionsBack");
    EXPECT_FLOAT_EQ(SaveHelper::LoadFloat(SaveConstants::sensitivity, -1.0f), Globals::sensitivity);

    game.click("Button_Play");
    ASSERT_TRUE(game.untilScene("garage"));
    game.click("Button_Next");
    EXPECT_EQ(garageCar(), 1);
    game.click("Button_Prev");
    EXPECT_EQ(garageCar(), 0);
    game.click("Button_Play");
    ASSERT_TRUE(game.untilScene("city"));
    game.frames(2);
    GameManager* race = game.race();
    ASSERT_TRUE(race && game.car());
    EXPECT_FALSE(WindowGame::active("Button_Throttle")) << "no touch yet: a desktop player drives by keys";
    // A laptop with a touch screen: one finger seen brings in the pedals, which the mouse then holds.
    game.finger(SDL_FINGERDOWN, 9, {640.0f, 500.0f});
    game.finger(SDL_FINGERUP, 9, {640.0f, 500.0f});
    game.frames(2);
    ASSERT_TRUE(WindowGame::active("Button_Throttle"));

    const Vector3 start = game.car()->gameObject().position();
    const Vector2 pedal = WindowGame::pointsOf("Button_Throttle");
    WindowGame::mouse(SDL_MOUSEMOTION, pedal);
    WindowGame::mouse(SDL_MOUSEBUTTONDOWN, pedal);
    game.frames(30);
    EXPECT_GT(game.car()->speed(), 5.0f);
    WindowGame::mouse(SDL_MOUSEBUTTONUP, pedal);
    const Vector2 right = WindowGame::pointsOf("Button_SteerRight");
    WindowGame::mouse(SDL_MOUSEMOTION, right);
    WindowGame::mouse(SDL_MOUSEBUTTONDOWN, right);
    game.frames(10);
    EXPECT_GT(game.car()->command.steer, 0.0f);
    EXPECT_EQ(game.car()->command.throttle, 0.0f);
    WindowGame::mouse(SDL_MOUSEBUTTONUP, right);
    game.frames(1);
    EXPECT_GT(Vector3::distance(game.car()->gameObject().position(), start), 10.0f);

    game.click("Button_Pause");
    EXPECT_TRUE(WindowGame::active("PauseMenu"));
    game.click("Button_Resume");
    EXPECT_FALSE(race->isPaused);

    runTheClockOut(game);
    game.click("Button_ContinueNo");
    const RunResult run = expectGameOver(game);
    game.click("Button_Home2");
    ASSERT_TRUE(game.untilScene("garage"));
    expectStored(game, run);
  });
}

TEST(PlayedLoop, WithAGameControllerOnly) {
  playApart("controller-loop", [](WindowGame& game) {
    VirtualPad pad;
    std::string error;
    ASSERT_TRUE(pad.attach(error)) << error;
    const auto down = [&game, &pad] { pad.tap(game, SDL_CONTROLLER_BUTTON_DPAD_DOWN); };
    const auto press = [&game, &pad, &down](const std::string& name) {
      if (game.focusOn(name, down)) pad.tap(game, SDL_CONTROLLER_BUTTON_A);
    };
    ASSERT_TRUE(game.untilScene("menu"));
    EXPECT_TRUE(pad.openedByTheGame());
    press("Button_GoogleSignIn");
    expectSignedIn(game);
    // The leaderboard's screen covers the game; A closes it as a tap on its corner would.
    press("Button_Scores");
    EXPECT_EQ(engine::LocalGameServices::current()->screenShown(), engine::LocalGameServices::Screen::Leaderboard);
    pad.tap(game, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(engine::LocalGameServices::current()->screenShown(), engine::LocalGameServices::Screen::None);
    press("Button_Options");
    press("Button_ControlMethod");
    EXPECT_EQ(Globals::controlMode, ControlMode::TILT);
    pad.tap(game, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Globals::controlMode, ControlMode::TOUCH);
    const float sensitivity = Globals::sensitivity;
    ASSERT_TRUE(game.focusOn("Slider_Sensitivity", down));
    pad.tap(game, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    pad.tap(game, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_NEAR(Globals::sensitivity, sensitivity - 0.2f, 1e-5f);
    press("Button_OptionsBack");
    EXPECT_FLOAT_EQ(SaveHelper::LoadFloat(SaveConstants::sensitivity, -1.0f), Globals::sensitivity);
    // B is the way back out of a dialog.
    press("Button_Options");
    pad.tap(game, SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(WindowGame::active("OptionsDialog"));

    press("Button_Play");
    ASSERT_TRUE(game.untilScene("garage"));
    press("Button_Next");
    EXPECT_EQ(garageCar(), 1);
    if (game.focusOn("Button_Prev", [&game, &pad] { pad.tap(game, SDL_CONTROLLER_BUTTON_DPAD_UP); })) {
      pad.tap(game, SDL_CONTROLLER_BUTTON_A);
    }
    EXPECT_EQ(garageCar(), 0);
    // A holds a press where the picker's thumb is, the d-pad drags it, A lets go.
    const Color before = bodyPaint("GarageCar0");
    ASSERT_TRUE(game.focusOn("ColorPicker", down));
    pad.tap(game, SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(game.ui().grabbed());
    for (int i = 0; i < 4; ++i) pad.tap(game, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    pad.tap(game, SDL_CONTROLLER_BUTTON_DPAD_UP);
    pad.tap(game, SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(game.ui().grabbed());
    const Color painted = bodyPaint("GarageCar0");
    EXPECT_NE(painted, before);
    EXPECT_EQ(painted, MyColorPicker::Instance()->Value());
    press("Button_Play");
    ASSERT_TRUE(game.untilScene("city"));
    game.frames(2);
    GameManager* race = game.race();
    ASSERT_TRUE(race && game.car());
    EXPECT_EQ(bodyPaint("Car"), painted) << "the race's car wears the paint";
    // The opening label names the controller's buttons, and no pedals stand on the screen.
    const Label* tutorial = GameObject::find("Label_Tutorial").getComponent<Label>().get();
    ASSERT_TRUE(tutorial);
    EXPECT_EQ(tutorial->text.rfind("LEFT STICK TO STEER", 0), 0u) << tutorial->text;
    EXPECT_FALSE(WindowGame::active("Button_Throttle"));

    const Vector3 start = game.car()->gameObject().position();
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    game.frames(40);
    EXPECT_GT(game.car()->speed(), 8.0f);
    EXPECT_GT(Vector3::distance(game.car()->gameObject().position(), start), 15.0f);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
    pad.button(SDL_CONTROLLER_BUTTON_X, true);
    game.frames(2);
    EXPECT_GT(game.car()->command.steer, 0.9f);
    EXPECT_GT(game.car()->command.handbrake, 0.0f);
    game.frames(10);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.button(SDL_CONTROLLER_BUTTON_X, false);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MAX);
    game.frames(2);
    EXPECT_EQ(game.car()->command.throttle, 0.0f);
    EXPECT_GT(game.car()->command.brake, 0.9f);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    EXPECT_GT(race->lastScore + race->totalScore, 0);

    pad.tap(game, SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(race->isPaused);
    pad.tap(game, SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(race->isPaused);
    pad.tap(game, SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(WindowGame::active("PauseMenu"));
    press("Button_Resume");
    EXPECT_FALSE(race->isPaused);

    runTheClockOut(game);
    press("Button_ContinueNo");
    const RunResult run = expectGameOver(game);
    press("Button_Home2");
    ASSERT_TRUE(game.untilScene("garage"));
    expectStored(game, run);
  });
}

}  // namespace
}  // namespace cd::test
