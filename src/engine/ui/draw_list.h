#pragma once
// The UI as this frame shows it: plain shapes in UI units (y up, origin at the screen centre),
// built from the widgets' state and the sandboxes' screens. The ImGui painter draws them in a
// window; tests read them with no GL at all.

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace cd::engine {

class UiSystem;

struct UiRect {
  Vector2 min;
  Vector2 max;

  static UiRect around(Vector2 centre, Vector2 size) { return {centre - size * 0.5f, centre + size * 0.5f}; }
  Vector2 centre() const { return (min + max) * 0.5f; }
  Vector2 size() const { return max - min; }
  bool contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  /// The overlap; a rectangle of no area when there is none.
  UiRect intersect(const UiRect& other) const;
};

enum class UiShapeKind {
  Fill,      ///< a filled rectangle, corners rounded by `rounding`
  Circle,    ///< a filled circle inscribed in rect
  Ring,      ///< a circle's outline inscribed in rect
  Outline,   ///< a rectangle's outline uiLook::outlineWidth wide just inside rect, corners rounded by `rounding`
  Text,      ///< `text` centred on rect at `fontSize`
  Image,     ///< `texture` stretched over rect
  Triangle,  ///< filled between `corners`; rect holds them
};

struct UiShape {
  UiShapeKind kind = UiShapeKind::Fill;
  UiRect rect;
  Color color;
  /// Nothing outside it is drawn.
  UiRect clip;
  float rounding = 0.0f;
  /// Valid until the next build: a label's own text or one the builder keeps.
  std::string_view text;
  float fontSize = 0.0f;
  std::shared_ptr<const Texture> texture;
  /// A triangle's corners in UI units, clockwise on the screen.
  std::array<Vector2, 3> corners{};
  /// The widget it shows; a null handle for the sandboxes' screens.
  GameObject object;
};

/// The one look of every widget.
namespace uiLook {
inline constexpr Color button{0.16f, 0.42f, 0.86f, 1.0f};
inline constexpr Color buttonHovered{0.27f, 0.55f, 0.97f, 1.0f};
inline constexpr Color buttonPressed{0.09f, 0.28f, 0.63f, 1.0f};
inline constexpr Color buttonDisabled{0.34f, 0.35f, 0.38f, 1.0f};
/// Text and marks on a disabled control.
inline constexpr Color greyedText{0.62f, 0.62f, 0.64f, 1.0f};
inline constexpr Color sliderTrack{0.38f, 0.40f, 0.47f, 1.0f};
inline constexpr Color sliderKnob{0.95f, 0.95f, 0.97f, 1.0f};
inline constexpr float rounding = 10.0f;
/// The ring round the button a game controller has focused, clear of the button's own edge.
inline constexpr Color focusRing{1.0f, 0.82f, 0.25f, 1.0f};
inline constexpr float outlineWidth = 5.0f;
inline constexpr float focusRingGap = 4.0f;
/// The slider's track is this fraction of its height.
inline constexpr float trackThickness = 0.3f;
}  // namespace uiLook

class UiDrawList {
 public:
  /// Rebuilds the list for a screen of the given pixels: every shown widget in layout order
  /// (each root as its first widget was created, then depth first, children in order), so a
  /// child is drawn over its parent, but a backdrop under its parent over the whole screen;
  /// then the ad's video or a game-services screen over all.
  const std::vector<UiShape>& build(UiSystem& ui, int screenWidth, int screenHeight);
  const std::vector<UiShape>& shapes() const { return shapes_; }

  /// The screen in UI units: 768 high, as wide as the aspect makes it.
  static UiRect screenRect(int screenWidth, int screenHeight);

  /// A shape added by the sandboxes' screens (see sandbox_screens.h).
  UiShape& add(UiShapeKind kind, UiRect rect, Color color);
  /// Keeps text alive until the next build and gives a view of it.
  std::string_view keep(std::string text);

 private:
  /// What a widget passes down to the widgets on and under it.
  struct Inherited {
    float alpha;
    bool greyed;
    UiRect clip;
  };
  /// What the frame's pointer and controller point at.
  struct Targets {
    GameObject hovered;
    GameObject pressed;
    GameObject focused;
    const UiSystem* ui;  ///< for the controls fingers hold
  };
  void visit(GameObject object, Inherited inherited, const Targets& targets);
  Inherited drawWidget(Widget& widget, const Inherited& inherited, const Targets& targets);
  /// Puts the backdrops of object's children at index under, where object's own shapes begin.
  void shadeUnder(GameObject object, std::size_t under, float alpha);

  std::vector<UiShape> shapes_;
  std::deque<std::string> texts_;
  std::vector<GameObject> roots_;
  std::vector<Widget*> onObject_;
  UiRect clip_;
  UiRect screen_;
};

}  // namespace cd::engine
