// The whole loop played in an offscreen window with one input family at a time: the menu
// and its options, the garage, a race driven, paused and run out, the continue offer and the
// game over menu, back to the garage, with only the SDL events that family makes.

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>

#include "gl/window_game.h"
#include "state/control_mode.h"
#include "state/globals.h"
#include "state/save_constants.h"
#include "state/save_helper.h"
#include "support/fresh_process.h"

namespace cd::test {
namespace {

/// Seconds of race time at the largest step a frame takes: the clock runs out in few frames.
constexpr float longStep = 0.333f;

/// Plays in a process of its own (the ad wrapper lives as long as the process); skips
/// where the machine has no OpenGL 3.3 context.
void playApart(const std::string& name, const std::function<void(WindowGame&)>& play) {
  const std::string skipped = outputOfFreshProcess([&] {
    WindowGame game;
    std::string error;
    if (!game.open(name, error)) return "no OpenGL 3.3 context on this machine: " + error;
    play(game);
    return std::string();
  });
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

TEST(PlayedLoop, WithTheKeyboardOnly) {
  playApart("keyboard-loop", [](WindowGame& game) {
    const auto tab = [&game] { game.tap(SDLK_TAB); };
    const auto press = [&game](const std::string& name) {
      if (game.focusOn(name, [&game] { game.tap(SDLK_TAB); })) game.tap(SDLK_RETURN);
    };
    ASSERT_TRUE(game.untilScene("menu"));

    press("Button_GoogleSignIn");
    game.frames(90);
    press("Button_Options");
    ASSERT_TRUE(WindowGame::active("OptionsDialog"));
    press("Button_ControlMethod");
    EXPECT_EQ(Globals::controlMode, ControlMode::TILT);
    const float sensitivity = Globals::sensitivity;
    ASSERT_TRUE(game.focusOn("Slider_Sensitivity", tab));
    game.tap(SDLK_RIGHT);
    EXPECT_GT(Globals::sensitivity, sensitivity);
    press("Button_OptionsBack");
    EXPECT_FALSE(WindowGame::active("OptionsDialog"));
    EXPECT_EQ(SaveHelper::LoadInt(SaveConstants::controlMode, -1), static_cast<int>(ControlMode::TILT));
    EXPECT_FLOAT_EQ(SaveHelper::LoadFloat(SaveConstants::sensitivity, -1.0f), Globals::sensitivity);

    press("Button_Play");
    ASSERT_TRUE(game.untilScene("garage"));
    press("Button_Next");
    press("Button_Prev");
    press("Button_Play");
    ASSERT_TRUE(game.untilScene("city"));
    game.frames(2);
    GameManager* race = game.race();
    ASSERT_TRUE(race && game.car());
    EXPECT_EQ(game.car()->steeringSource, SteeringSource::Tilt);

    const Vector3 start = game.car()->gameObject().position();
    WindowGame::key(SDLK_UP, true);
    game.frames(120);
    const float speed = game.car()->speed();
    const float gone = Vector3::distance(game.car()->gameObject().position(), start);
    WindowGame::key(SDLK_RIGHT, true);
    WindowGame::key(SDLK_SPACE, true);
    game.frames(30);
    WindowGame::key(SDLK_SPACE, false);
    WindowGame::key(SDLK_RIGHT, false);
    WindowGame::key(SDLK_UP, false);
    EXPECT_GT(speed, 8.0f);
    EXPECT_GT(gone, 15.0f);
    EXPECT_GT(race->lastScore + race->totalScore, 0);

    game.tap(SDLK_p);
    EXPECT_TRUE(race->isPaused);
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

    ASSERT_TRUE(game.until([] { return WindowGame::active("ContinuePanel"); }, 400, longStep));
    EXPECT_EQ(GameManager::gameState, GameManager::GameState::CONTINUE);
    press("Button_ContinueNo");
    EXPECT_EQ(GameManager::gameState, GameManager::GameState::GAME_OVER);
    EXPECT_TRUE(WindowGame::active("GameOverMenu"));
    const int coins = race->coinsEarned;
    const int score = race->totalScore;
    press("Button_Home2");
    ASSERT_TRUE(game.untilScene("garage"));
    EXPECT_NE(game.saveShown().find("\t" + std::to_string(coins) + "\tok"), std::string::npos) << game.saveShown();
    EXPECT_EQ(game.leaderboard().rfind("1\t" + std::to_string(score) + "\t", 0), 0u) << game.leaderboard();
  });
}

}  // namespace
}  // namespace cd::test
