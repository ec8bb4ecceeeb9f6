/*
 * Checks the shapes that UiDrawList makes from the live widgets (place, colour, order, clipping)
 * and from the screens that the sandbox ads and game services lay over them. A test creates
 * objects through the fixture, may feed input and run frames so that it takes effect, then builds
 * the list and looks shapes up by object name. Lookups read the last build, so a change shows only
 * after another one. Shapes without an object belong to the sandbox screens and are found by their
 * text. The buttons share one click counter, which shows whether a press reached a covered button.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_fixture.h"
#include "engine/input/state.h"
#include "engine/sandbox/ads.h"
#include "engine/sandbox/local_game_services.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/sandbox_screens.h"
#include "engine/ui/system.h"
#include "platform/ads.h"
#include "support/show_video.h"

namespace cd::engine {
namespace {

constexpr int screenWidth = 1280;
constexpr int screenHeight = 720;
// A power of two, so whole seconds divide into exact frame counts: 4.0f / dt is 128. 0.6f / dt is
// about 19.2 and the cast drops the fraction, leaving 19 frames or 0.594 s.
constexpr float dt = 1.0f / 32.0f;

/// A 1280x720 screen: the centre is pixel (640, 360) and UI point (0, 0).
class UiDrawListTest : public test::EngineTest {
 protected:
  UiDrawListTest() { runtime.setScreen(screenWidth, screenHeight, 96.0f); }

  // The position is set after the parent, so it is relative to the parent, or to the world when
  // parent is empty.
  GameObject object(const std::string& name, Vector2 at, GameObject parent = {}) {
    GameObject o = GameObject::create(name);
    if (parent) o.setParent(parent, false);
    o.setLocalPosition({at.x, at.y, 0.0f});
    return o;
  }
  // The caption is a child object with a name of its own, so a test can look up the two
  // separately. The reference returned lets a test change the button between builds; it must not
  // be used once the button's object is destroyed.
  Button& button(const std::string& name, Vector2 at, GameObject parent = {}) {
    GameObject o = object(name, at, parent);
    Button& b = o.addComponent<Button>();
    b.size = {200.0f, 60.0f};
    b.onClick = [this] { ++clicks; };
    object(name + "_Caption", {}, o).addComponent<Label>().text = name;
    return b;
  }
  // Works from the widgets as they stand and runs no frame itself. of() and firstDrawn() read what
  // the last call left in list.
  const std::vector<UiShape>& build() { return list.build(ui, screenWidth, screenHeight); }
  /// The shapes of one object, in drawing order.
  std::vector<UiShape> of(const std::string& name) {
    std::vector<UiShape> found;
    for (const UiShape& s : list.shapes()) {
      if (s.object && s.object.name() == name) found.push_back(s);
    }
    return found;
  }
  /// Where each named object is first drawn.
  int firstDrawn(const std::string& name) {
    const auto& shapes = list.shapes();
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      if (shapes[i].object && shapes[i].object.name() == name) return static_cast<int>(i);
    }
    // Nothing was drawn under that name; -1 compares as earlier than every real index.
    return -1;
  }
  static Vector2 pixelsOf(Vector2 ui) {
    // One UI unit is 720 / 768 = 0.9375 pixel here. Both spaces have y pointing up, so nothing is
    // flipped: (400, 300) becomes (1015, 641.25).
    const float k = static_cast<float>(screenHeight) / uiLayoutHeight;
    return {ui.x * k + screenWidth * 0.5f, ui.y * k + screenHeight * 0.5f};
  }

  // These are built after the base class and destroyed before it, so the runtime outlives them.
  InputState input;
  UiSystem ui;
  UiDrawList list;
  int clicks = 0;
};

TEST_F(UiDrawListTest, ALabelDrawsItsTextCentredInItsRectangle) {
  Label& l = object("Label_Score", {100.0f, -50.0f}).addComponent<Label>();
  l.text = "1234";
  l.size = {300.0f, 40.0f};
  l.fontSize = 36.0f;
  l.color = {1.0f, 0.8f, 0.2f, 1.0f};
  build();
  const auto shapes = of("Label_Score");
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0].kind, UiShapeKind::Text);
  EXPECT_EQ(shapes[0].text, "1234");
  EXPECT_EQ(shapes[0].fontSize, 36.0f);
  EXPECT_EQ(shapes[0].color, l.color);
  // The size is laid evenly about the object's position: 100 minus and plus 150 gives -50 to 250,
  // and -50 minus and plus 20 gives -70 to -30.
  EXPECT_EQ(shapes[0].rect.min, (Vector2{-50.0f, -70.0f}));
  EXPECT_EQ(shapes[0].rect.max, (Vector2{250.0f, -30.0f}));
}

// All cases share the fixture's input and UI, so each makes its own button and ends by releasing
// the press and destroying the button. Otherwise a held press, or a second shape named Button_Go,
// would carry over into the next case.
TEST_F(UiDrawListTest, AButtonShowsItsStateAndADisabledOneGreysItsCaption) {
  struct Case {
    const char* what;
    bool enabled;
    std::optional<Vector2> pointer;  // pixels
    bool held;
    Color fill;
    bool captionGreyed;
    bool byFinger = false;  // held by a touch, moved to the pointer's place
  };
  const Vector2 over = pixelsOf({0.0f, 0.0f});
  const Vector2 away = pixelsOf({400.0f, 300.0f});
  // A held press begins over the button, and pointer is where it goes afterwards. The pressed look
  // needs both: a press held from the button and the pointer still over it.
  const Case cases[] = {
      {"normal", true, away, false, uiLook::button, false},
      {"hovered", true, over, false, uiLook::buttonHovered, false},
      {"pressed", true, over, true, uiLook::buttonPressed, false},
      {"pressed, then dragged off", true, away, true, uiLook::button, false},
      {"disabled under the pointer", false, over, true, uiLook::buttonDisabled, true},
      {"held by a finger", true, over, true, uiLook::buttonPressed, false, true},
      {"held by a finger slid off", true, away, true, uiLook::button, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Button& b = button("Button_Go", {0.0f, 0.0f});
    b.enabled = c.enabled;
    frames(1);
    if (c.byFinger) {
      input.pointerMove(away);  // the mouse hovers elsewhere
      // With the mouse elsewhere, a pressed look can come only from the finger.
      input.touch(3, TouchPhase::Began, over);
      frames(1);
      input.touch(3, TouchPhase::Moved, *c.pointer);
    } else {
      if (c.held) {
        // The press gets a frame before the pointer moves, so that it begins on the button even in
        // the case that drags off it.
        input.pointerDown(over);
        frames(1);
      }
      input.pointerMove(*c.pointer);
    }
    frames(1);
    build();
    const auto fill = of("Button_Go");
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_EQ(fill[0].color, c.fill);
    const auto caption = of("Button_Go_Caption");
    ASSERT_EQ(caption.size(), 1u);
    // Compared as greyed or not, so the cases with an enabled button need not name the caption's
    // normal colour.
    EXPECT_EQ(caption[0].color == uiLook::greyedText, c.captionGreyed);
    EXPECT_GT(firstDrawn("Button_Go_Caption"), firstDrawn("Button_Go"));
    if (c.byFinger) {
      input.touch(3, TouchPhase::Ended, *c.pointer);
    } else if (c.held) {
      input.pointerUp(*c.pointer);
    }
    GameObject::destroy(b.gameObject());
    frames(1);
  }
}

TEST_F(UiDrawListTest, TheControllersFocusRingsItsButtonAloneClearOfItsEdgeWhilePressable) {
  button("Button_Top", {0.0f, 100.0f});
  Button& bottom = button("Button_Bottom", {0.0f, -100.0f});
  // Builds the list afresh on each call, which is why the lookups after it need no build() of
  // their own.
  const auto rings = [this] {
    std::vector<std::string> names;
    for (const UiShape& s : build()) {
      if (s.kind == UiShapeKind::Outline) names.push_back(s.object.name());
    }
    return names;
  };
  frames(1);
  EXPECT_TRUE(rings().empty()) << "nothing is focused before the first move";

  // With nothing focused yet, the first move lands on the top button; the second one steps down
  // from it.
  input.menuMove(MenuMove::Down);
  frames(1);
  EXPECT_EQ(rings(), std::vector<std::string>{"Button_Top"});
  const auto top = of("Button_Top");
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].kind, UiShapeKind::Fill);
  const UiRect ring = top[1].rect;
  // The ring's rectangle exceeds the fill's on every side by the gap plus the width of the line.
  const float clear = uiLook::focusRingGap + uiLook::outlineWidth;
  const Vector2 margin{clear, clear};
  EXPECT_EQ(ring.min, top[0].rect.min - margin);
  EXPECT_EQ(ring.max, top[0].rect.max + margin);
  EXPECT_EQ(top[1].color, uiLook::focusRing);
  EXPECT_GT(firstDrawn("Button_Top_Caption"), firstDrawn("Button_Top") + 1) << "the caption over the ring";

  input.menuMove(MenuMove::Down);
  frames(1);
  EXPECT_EQ(rings(), std::vector<std::string>{"Button_Bottom"});
  // No frame runs before the next build, so the ring has to go by the build alone.
  bottom.enabled = false;
  EXPECT_TRUE(rings().empty()) << "a disabled button keeps no focus";
}

TEST_F(UiDrawListTest, AFocusedSliderWearsTheRingToo) {
  object("Slider_Volume", {}).addComponent<Slider>().size = {300.0f, 40.0f};
  input.menuMove(MenuMove::Down);
  frames(1);
  build();
  const auto shapes = of("Slider_Volume");
  ASSERT_FALSE(shapes.empty());
  // The ring is drawn over the slider's own shapes, so it is the last one, however many come
  // before it.
  EXPECT_EQ(shapes.back().kind, UiShapeKind::Outline);
  EXPECT_EQ(shapes.back().color, uiLook::focusRing);
}

TEST_F(UiDrawListTest, PanelAlphaMultipliesDownTheTreeAndZeroHidesIt) {
  GameObject outer = object("Outer", {});
  outer.addComponent<Panel>().alpha = 0.5f;
  GameObject inner = object("Inner", {}, outer);
  Panel& innerPanel = inner.addComponent<Panel>();
  innerPanel.alpha = 0.5f;
  innerPanel.color = {0.2f, 0.2f, 0.2f, 1.0f};
  button("Button_Deep", {}, inner);
  build();
  // A shape's own alpha is multiplied by that of each panel from its object upwards. Outer keeps
  // the default panel colour, whose alpha is 0.9, giving 0.45. Inner's colour is opaque, giving
  // 0.5 * 0.5 = 0.25, and the button and its caption get the same.
  EXPECT_FLOAT_EQ(of("Outer")[0].color.a, 0.5f * 0.9f);
  EXPECT_FLOAT_EQ(of("Inner")[0].color.a, 0.25f);
  EXPECT_FLOAT_EQ(of("Button_Deep")[0].color.a, 0.25f);
  EXPECT_FLOAT_EQ(of("Button_Deep_Caption")[0].color.a, 0.25f);

  // Zero removes this panel and what hangs under it, but not the outer panel above it.
  innerPanel.alpha = 0.0f;
  build();
  EXPECT_EQ(of("Outer").size(), 1u);
  EXPECT_TRUE(of("Inner").empty());
  EXPECT_TRUE(of("Button_Deep_Caption").empty());
}

TEST_F(UiDrawListTest, ABarFillsFromItsLeftEndOverItsBackgroundAndNothingAtZero) {
  FillBar& bar = object("Bar", {100.0f, 0.0f}).addComponent<FillBar>();
  bar.size = {400.0f, 20.0f};
  struct Case {
    float fill;
    float right;  // of the filled part; none when it is empty
  };
  // The bar runs from 100 - 200 = -100 to 300, and its filled part ends at -100 + 400 * fill, so
  // 0.5 gives 100. The fill is held to 0..1: 1.5 still ends at 300, and -0.2 draws no filled part.
  for (const Case& c :
       {Case{1.0f, 300.0f}, Case{0.5f, 100.0f}, Case{1.5f, 300.0f}, Case{0.0f, 0.0f}, Case{-0.2f, 0.0f}}) {
    SCOPED_TRACE(c.fill);
    bar.fill = c.fill;
    build();
    const std::vector<UiShape> shapes = of("Bar");
    // A right of 0 can stand for "no filled part" because a real edge would fall there only at a
    // fill of 0.25, which no case uses.
    ASSERT_EQ(shapes.size(), c.right != 0.0f ? 2u : 1u);
    EXPECT_FLOAT_EQ(shapes[0].rect.min.x, -100.0f);
    EXPECT_FLOAT_EQ(shapes[0].rect.max.x, 300.0f);
    if (shapes.size() == 2) {
      EXPECT_FLOAT_EQ(shapes[1].rect.min.x, -100.0f);
      EXPECT_FLOAT_EQ(shapes[1].rect.max.x, c.right);
    }
  }
}

TEST_F(UiDrawListTest, ParentsDrawBeforeChildrenWhateverTheCreationOrder) {
  GameObject child = object("Child", {});
  child.addComponent<Label>().text = "on top";
  GameObject parent = object("Parent", {});
  parent.addComponent<Panel>();
  // The child was created first, so drawing in order of creation would put it beneath its parent.
  child.setParent(parent, false);
  object("Later", {}).addComponent<Panel>();
  build();
  EXPECT_LT(firstDrawn("Parent"), firstDrawn("Child"));
  EXPECT_LT(firstDrawn("Child"), firstDrawn("Later"));
}

TEST_F(UiDrawListTest, ADialogsBackdropShadesTheScreenUnderItAndFadesWithIt) {
  button("Button_Under", {});
  GameObject dialog = object("Dialog", {});
  Panel& panel = dialog.addComponent<Panel>();
  panel.size = {400.0f, 300.0f};
  object("DialogBackdrop", {}, dialog).addComponent<Backdrop>();
  button("Button_On", {}, dialog);
  build();
  // The first shape shades the whole screen. The second is opaque and as large as the dialog's
  // panel, so the things underneath do not show through the panel's slightly transparent default
  // colour.
  ASSERT_EQ(of("DialogBackdrop").size(), 2u);
  const UiShape shade = of("DialogBackdrop")[0];
  const UiRect screen = UiDrawList::screenRect(screenWidth, screenHeight);
  EXPECT_EQ(shade.rect.min, screen.min);
  EXPECT_EQ(shade.rect.max, screen.max);
  EXPECT_EQ(shade.color, Backdrop{}.color);
  const UiShape solid = of("DialogBackdrop")[1];
  EXPECT_EQ(solid.rect.min, (Vector2{-200.0f, -150.0f}));
  EXPECT_EQ(solid.rect.max, (Vector2{200.0f, 150.0f}));
  EXPECT_FLOAT_EQ(solid.color.a, 1.0f);
  EXPECT_LT(firstDrawn("Button_Under_Caption"), firstDrawn("DialogBackdrop"));
  // The backdrop is a child of the dialog, yet its two shapes come directly before the dialog's
  // own panel, against the usual order of parent first.
  EXPECT_EQ(firstDrawn("DialogBackdrop") + 2, firstDrawn("Dialog"));
  EXPECT_LT(firstDrawn("Dialog"), firstDrawn("Button_On"));

  panel.alpha = 0.5f;
  build();
  EXPECT_FLOAT_EQ(of("DialogBackdrop")[0].color.a, Backdrop{}.color.a * 0.5f);
  EXPECT_FLOAT_EQ(of("DialogBackdrop")[1].color.a, 0.5f);
  panel.alpha = 0.0f;  // faded out, not yet closed
  build();
  EXPECT_TRUE(of("DialogBackdrop").empty());
  // Alpha goes back to 1 first, so that the empty result below is due to the inactive dialog and
  // not to the fade.
  panel.alpha = 1.0f;
  dialog.setActive(false);
  build();
  EXPECT_TRUE(of("DialogBackdrop").empty());
}

TEST_F(UiDrawListTest, HiddenThingsDrawNothing) {
  object("Inactive", {}).addComponent<Panel>();
  GameObject::find("Inactive").setActive(false);
  Sprite& dot = object("Dot", {}).addComponent<Sprite>();
  dot.image = "dot_on";
  // Disabling the sprite hides its own shape only; Lit, a child of the same object, is still
  // drawn.
  dot.enabled = false;
  GameObject lit = object("Lit", {}, dot.gameObject());
  lit.addComponent<Sprite>().image = "dot_on";
  build();
  EXPECT_TRUE(of("Inactive").empty());
  EXPECT_TRUE(of("Dot").empty());
  ASSERT_EQ(of("Lit").size(), 1u);
  EXPECT_EQ(of("Lit")[0].kind, UiShapeKind::Circle);
}

TEST_F(UiDrawListTest, TheSnappingListClipsItsPagesToThePage) {
  GameObject dialog = object("Dialog", {0.0f, 100.0f});
  dialog.addComponent<Panel>().size = {700.0f, 400.0f};
  GameObject levels = object("LevelList", {0.0f, 40.0f}, dialog);
  levels.addComponent<Widget>().size = {560.0f, 200.0f};
  levels.addComponent<ScrollSnap>().spacing = 1024.0f;
  // Both pages are created at the list's origin and rely on the list to spread them. A page 1024
  // units from the one shown begins 1024 - 280 = 744 from the centre, well past the clip's edge at
  // 280.
  for (const char* name : {"Page1", "Page2"}) object(name, {}, levels).addComponent<Panel>().size = {560.0f, 200.0f};
  frames(1);
  build();
  // The list's centre is at y = 100 + 40 = 140, so the clip runs from (-280, 40) to (280, 240).
  const UiRect page = UiRect::around({0.0f, 140.0f}, {560.0f, 200.0f});
  for (const char* name : {"Page1", "Page2"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(of(name).size(), 1u);
    EXPECT_EQ(of(name)[0].clip.min, page.min);
    EXPECT_EQ(of(name)[0].clip.max, page.max);
  }
  // The second page lies wholly outside its clip.
  EXPECT_EQ(of("Page2")[0].rect.intersect(page).size().x, 0.0f);
  // The list clips what hangs under it; the dialog above it is limited by the screen alone.
  EXPECT_EQ(of("Dialog")[0].clip.max, UiDrawList::screenRect(screenWidth, screenHeight).max);
}

TEST_F(UiDrawListTest, TheColourFieldShowsItsTexture) {
  TexturedWidget& field = object("ColorPicker", {}).addComponent<TexturedWidget>();
  auto texture = std::make_shared<Texture>();
  texture->width = 2;
  texture->height = 1;
  texture->pixels = {Color::white(), Color::black()};
  field.texture = texture;
  build();
  ASSERT_EQ(of("ColorPicker").size(), 1u);
  EXPECT_EQ(of("ColorPicker")[0].kind, UiShapeKind::Image);
  // Compares pointers: the shape must refer to this very texture, not to a copy with equal pixels.
  EXPECT_EQ(of("ColorPicker")[0].texture.get(), texture.get());
}

/// Texts of the shapes no widget owns: the sandboxes' screens.
std::vector<std::string> screenTexts(const std::vector<UiShape>& shapes) {
  // Kept in drawing order, on which the leaderboard test relies for the title and the ranking.
  std::vector<std::string> texts;
  for (const UiShape& s : shapes) {
    if (!s.object && s.kind == UiShapeKind::Text) texts.emplace_back(s.text);
  }
  return texts;
}

using test::ShowVideo;

TEST_F(UiDrawListTest, TheVideoCountsDownThenOffersItsClose) {
  SandboxAdNetwork network(SandboxAdNetwork::Mode::Ok);
  button("Button_Under", {});
  object("Driver", {}).addComponent<ShowVideo>();
  frames(static_cast<int>(0.6f / dt), dt);
  ASSERT_TRUE(network.videoOnScreen());
  const auto playing = screenTexts(build());
  EXPECT_NE(std::find(playing.begin(), playing.end(), "5"), playing.end());
  EXPECT_EQ(std::find(playing.begin(), playing.end(), "X"), playing.end());
  // Presses land on the video, not on what it covers.
  input.pointerDown(pixelsOf({0.0f, 0.0f}));
  frames(1, dt);
  input.pointerUp(pixelsOf({0.0f, 0.0f}));
  frames(1, dt);
  // The button's centre is the very point pressed, so a press let through would have been counted.
  EXPECT_EQ(clicks, 0);

  // By the end of this call 19 + 2 + 128 = 149 frames have run, or 4.66 s. The 32 frames further
  // down bring that to 5.66 s, when the video is gone without a press on any close control.
  frames(static_cast<int>(4.0f / dt), dt);
  const auto nearEnd = screenTexts(build());
  EXPECT_NE(std::find(nearEnd.begin(), nearEnd.end(), "1"), nearEnd.end());
  frames(static_cast<int>(1.0f / dt), dt);
  EXPECT_FALSE(network.videoOnScreen());
  EXPECT_TRUE(screenTexts(build()).empty());
}

TEST_F(UiDrawListTest, ASkippableVideoOffersItsCloseAtOnce) {
  SandboxAdNetwork network(SandboxAdNetwork::Mode::Skip);
  object("Driver", {}).addComponent<ShowVideo>();
  // The same 19 frames as in the Ok mode, where no X is offered yet.
  frames(static_cast<int>(0.6f / dt), dt);
  const auto texts = screenTexts(build());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "X"), texts.end());
}

TEST_F(UiDrawListTest, TheLeaderboardShowsItsScoresAndClosesFromItsCorner) {
  LocalGameServices services(LocalGameServices::Mode::Ok, std::nullopt);
  services.setDefaultLeaderboard("board");
  services.authenticateLocalPlayer({});
  frames(static_cast<int>(0.6f / dt), dt);
  // Reported out of order, so the ranking checked below cannot simply be the order of reporting.
  for (int score : {300, 1200, 700}) services.reportScore(score, "board", {});
  button("Button_Under", {});
  EXPECT_TRUE(screenTexts(build()).empty());

  services.showLeaderboardUI();
  const auto texts = screenTexts(build());
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0], "LEADERBOARD");
  const auto first = std::find(texts.begin(), texts.end(), "1200");
  ASSERT_NE(first, texts.end());
  // Positions in texts are compared, a smaller one being drawn earlier: 1200, 700, 300. A missing
  // 700 would give end() and fail the second check.
  EXPECT_LT(first, std::find(texts.begin(), texts.end(), "700"));
  EXPECT_LT(std::find(texts.begin(), texts.end(), "700"), std::find(texts.begin(), texts.end(), "300"));

  struct Press {
    Vector2 at;
    LocalGameServices::Screen after;
  };
  // Worked out in UI units, like the other press, and turned into pixels by pixelsOf.
  const UiRect corner = sandboxCornerControl(UiDrawList::screenRect(screenWidth, screenHeight));
  // The centre comes first because it must leave the screen open; the corner then closes it.
  for (const Press& p : {Press{{0.0f, 0.0f}, LocalGameServices::Screen::Leaderboard},
                         Press{corner.centre(), LocalGameServices::Screen::None}}) {
    input.pointerDown(pixelsOf(p.at));
    frames(1, dt);
    input.pointerUp(pixelsOf(p.at));
    frames(1, dt);
    EXPECT_EQ(services.screenShown(), p.after);
  }
  // Without a pointer the menu's press closes it; the moves before it reach nothing under it.
  services.showLeaderboardUI();
  input.menuMove(MenuMove::Down);
  frames(1, dt);
  EXPECT_EQ(services.screenShown(), LocalGameServices::Screen::Leaderboard);
  input.menuMove(MenuMove::Press);
  frames(1, dt);
  EXPECT_EQ(services.screenShown(), LocalGameServices::Screen::None);
  EXPECT_FALSE(ui.focused());
  // Covers the whole test, including the press at the centre, where Button_Under lies, and the
  // menu's press.
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiDrawListTest, AchievementsShowProgressWithoutTheirIdentifiers) {
  LocalGameServices services(LocalGameServices::Mode::Ok, std::nullopt);
  services.authenticateLocalPlayer({});
  frames(static_cast<int>(0.6f / dt), dt);
  services.reportProgress("ACH-secret", 42.5, {});
  services.showAchievementsUI();
  const auto texts = screenTexts(build());
  // The reported 42.5 is shown as 42%, not rounded up to 43%.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "42%"), texts.end());
  for (const std::string& t : texts) EXPECT_EQ(t.find("secret"), std::string::npos) << t;
}

TEST_F(UiDrawListTest, NoScreenOpensForAPlayerNotSignedIn) {
  LocalGameServices services(LocalGameServices::Mode::Fail, std::nullopt);
  // Nobody has signed in at this point: the test never calls authenticateLocalPlayer.
  services.showLeaderboardUI();
  EXPECT_EQ(services.screenShown(), LocalGameServices::Screen::None);
  EXPECT_TRUE(screenTexts(build()).empty());
}

}  // namespace
}  // namespace cd::engine
