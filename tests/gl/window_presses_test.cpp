// The window played as a person plays it: switched to full screen and back, then pressed
// where the layout puts the controls; drags that start on a control, on a dialog or elsewhere.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "controls/camera_path_controller.h"
#include "controls/camera_rotate.h"
#include "gl/window_game.h"
#include "support/fresh_process.h"

namespace cd::test {
namespace {

/// A press at `from`, a move a frame to each of `through`, and the release at the last.
void drag(WindowGame& game, Vector2 from, std::initializer_list<Vector2> through) {
  WindowGame::mouse(SDL_MOUSEMOTION, from);
  WindowGame::mouse(SDL_MOUSEBUTTONDOWN, from);
  game.frames(1);
  Vector2 last = from;
  for (Vector2 p : through) {
    WindowGame::mouse(SDL_MOUSEMOTION, p);
    game.frames(1);
    last = p;
  }
  WindowGame::mouse(SDL_MOUSEBUTTONUP, last);
  game.frames(1);
}

/// Where a UI point is in the window's points, measured on the window as opened, whatever
/// the game now thinks the screen is.
Vector2 windowPointsOf(Vector2 ui) {
  constexpr float k = static_cast<float>(WindowGame::screenHeight) / uiLayoutHeight;
  return {ui.x * k + WindowGame::screenWidth * 0.5f, WindowGame::screenHeight * 0.5f - ui.y * k};
}

float orbitYaw() {
  const GameObject o = GameObject::find("MainCamera");
  const auto orbit = o ? o.getComponent<CameraRotate>() : Ref<CameraRotate>();
  return orbit ? orbit->wantedYaw() : NAN;
}

TEST(WindowPresses, AfterFullScreenAndBackTheLayoutIsTheWindowsAndClicksLandWhereTheyShow) {
  playApart("fullscreen-and-back", [](WindowGame& game) {
    ASSERT_TRUE(game.untilScene("menu"));
    game.tap(SDLK_F11);
    game.tap(SDLK_F11);
    EXPECT_EQ(Screen::width(), WindowGame::screenWidth);
    EXPECT_EQ(Screen::height(), WindowGame::screenHeight);
    const GameObject exit = GameObject::find("Button_Exit");
    ASSERT_TRUE(exit);
    const Vector3 at = exit.position();
    const Vector2 points = windowPointsOf({at.x, at.y});
    WindowGame::mouse(SDL_MOUSEMOTION, points);
    WindowGame::mouse(SDL_MOUSEBUTTONDOWN, points);
    game.frames(1);
    WindowGame::mouse(SDL_MOUSEBUTTONUP, points);
    game.frames(1);
    EXPECT_TRUE(WindowGame::active("ConfirmExitDialog"));
  });
}

TEST(WindowPresses, ADragTurnsACameraOnlyWhereItStartsOnNoControlAndNoDialog) {
  playApart("drags", [](WindowGame& game) {
    ASSERT_TRUE(game.untilScene("menu"));
    // Between the title and the play button nothing takes presses.
    const Vector2 open = WindowGame::pointsOf("Button_Play", {0.0f, 1.0f});
    float before = orbitYaw();
    drag(game, open, {open + Vector2{40.0f, 0.0f}});
    EXPECT_GT(std::fabs(orbitYaw() - before), 5.0f) << "a drag on the scene turns the orbit";

    game.click("Button_Options");
    ASSERT_TRUE(WindowGame::active("OptionsDialog"));
    const Vector2 knob = WindowGame::pointsOf("Slider_Sensitivity", {0.0f, 0.0f});
    const Vector2 onDialog = WindowGame::pointsOf("OptionsDialog", {0.4f, 0.4f});
    const Vector2 beside = WindowGame::pointsOf("Button_MoreApps");
    for (const Vector2 from : {knob, onDialog, beside}) {
      before = orbitYaw();
      drag(game, from, {from + Vector2{40.0f, -10.0f}, from + Vector2{80.0f, -20.0f}});
      EXPECT_LT(std::fabs(orbitYaw() - before), 1.0f) << "from " << from.x << "," << from.y;
    }
    game.click("Button_OptionsBack");

    game.click("Button_Play");
    ASSERT_TRUE(game.untilScene("garage"));
    game.frames(2);
    const GameObject view = GameObject::find("MainCamera");
    const GameObject mover = GameObject::find("CameraPathController");
    ASSERT_TRUE(view && mover);
    const auto path = mover.getComponent<CameraPathController>();
    ASSERT_TRUE(path);
    const auto slider = GameObject::find("Slider_FrontSuspension").getComponent<Slider>();
    ASSERT_TRUE(slider);
    ASSERT_EQ(slider->value(), 0.0f);
    // The knob's outer half, past the track's left end, then up into the swiping band.
    const Vector2 outerHalf = WindowGame::pointsOf("Slider_FrontSuspension", {-0.5f - 10.0f / 360.0f, 0.0f});
    const Vector3 cameraAt = view.position();
    drag(game, outerHalf, {outerHalf + Vector2{30.0f, -40.0f}, outerHalf + Vector2{130.0f, -100.0f}});
    EXPECT_GT(slider->value(), 0.5f) << "the knob follows the drag";
    const Vector2 field = WindowGame::pointsOf("ColorPicker", {0.3f, -0.3f});
    drag(game, field, {field + Vector2{-20.0f, -40.0f}, field + Vector2{-60.0f, -100.0f}});
    game.frames(3);
    EXPECT_EQ(path->speed(), 0.0f);
    EXPECT_LT(Vector3::distance(view.position(), cameraAt), 1e-4f) << "the path camera stays";
  });
}

}  // namespace
}  // namespace cd::test
