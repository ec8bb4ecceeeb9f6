/*
 * Opens the level dialog by the route a player takes and checks its four pages and the dots below
 * them. The pages are moved by pointer drags, after which the scroll list's centred child, the lit
 * dot and the last log line must agree. The tests share the helpers of one fixture, and a drag
 * needs the dialog open, since it reads the list's position.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "flow/control_level_select.h"
#include "menu_fixture.h"

namespace cd {
namespace {

using test::MenuTest;

class MenuLevels : public MenuTest {
 protected:
  /// The way a player reaches the level dialog: the locked city, then back from the coins.
  void openLevelDialog() {
    click("Button_NotEnoughCoinsForLevel");
    click("Button_PlusCoinBack");
  }
  /// Drags the pointer sideways at the height of the list, UI units.
  void drag(float fromX, float toX) {
    // Turns UI units into pixels of a 720-pixel-high screen, with UI zero at pixel (640, 360).
    // Press, move and release get a frame apiece so that the drag is seen as movement.
    const float pxPerUnit = 720.0f / uiLayoutHeight;
    const float y = 360.0f + (GameObject::find("LevelList").position().y + 70.0f) * pxPerUnit;
    input.pointerDown({640.0f + fromX * pxPerUnit, y});
    frame();
    input.pointerMove({640.0f + toX * pxPerUnit, y});
    frame();
    input.pointerUp({640.0f + toX * pxPerUnit, y});
    // Two seconds, time for the list to settle on a page before anything is checked.
    frames(120);
  }
  static std::array<bool, 4> lit() {
    std::array<bool, 4> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
      auto sprite = GameObject::find("Dots" + std::to_string(i + 1)).findChild("DotOn").getComponent<Sprite>();
      out[i] = sprite && sprite->enabled;
    }
    return out;
  }
};

TEST_F(MenuLevels, TheLevelDialogHoldsFourNumberedPagesAndTheirDots) {
  openLevelDialog();
  ASSERT_EQ(activeDialog(), "LevelDialog");
  GameObject list = GameObject::find("LevelList");
  ASSERT_TRUE(list);
  EXPECT_EQ(list.parent().name(), "LevelDialog");
  ASSERT_TRUE(list.getComponent<ScrollSnap>());
  EXPECT_TRUE(list.getComponent<ControlLevelSelect>());
  ASSERT_EQ(list.childCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const std::string number = std::to_string(i + 1);
    EXPECT_NE(list.child(i).name().find(number), std::string::npos) << list.child(i).name();
    GameObject dot = GameObject::find("Dots" + number);
    ASSERT_TRUE(dot) << number;
    EXPECT_EQ(dot.parent().name(), "LevelDialog");
    EXPECT_TRUE(dot.findChild("DotOn").getComponent<Sprite>()) << number;
  }
  EXPECT_EQ(list.getComponent<ScrollSnap>()->centredChild(), list.child(0));
  EXPECT_EQ(lit(), (std::array<bool, 4>{true, false, false, false}));
  EXPECT_TRUE(active("Button_Level1"));
}

TEST_F(MenuLevels, DraggingThePagesMovesTheLitDot) {
  openLevelDialog();
  struct Step {
    float from, to;  // UI units along the list
    const char* centred;
    std::array<bool, 4> lit;
  };
  // The steps run on one list, so a row starts from the page the last one left: 1 to 2, 2 to 3, 3
  // back to 2, then 2 again after a pull of only 20 units.
  const Step steps[] = {
      {250.0f, -350.0f, "LevelPage2", {false, true, false, false}},
      {250.0f, -350.0f, "LevelPage3", {false, false, true, false}},
      {-250.0f, 300.0f, "LevelPage2", {false, true, false, false}},  // back
      {250.0f, 230.0f, "LevelPage2", {false, true, false, false}},   // too short: it snaps back
  };
  for (const Step& s : steps) {
    drag(s.from, s.to);
    EXPECT_EQ(GameObject::find("LevelList").getComponent<ScrollSnap>()->centredChild().name(), s.centred);
    EXPECT_EQ(lit(), s.lit) << s.centred;
    EXPECT_EQ(logs.back(), s.centred);
  }
  click("Button_LevelSelectorBack");
  EXPECT_FALSE(active("LevelDialog"));
}

}  // namespace
}  // namespace cd
