#include "flow/control_level_select.h"

#include <array>
#include <string>
#include <string_view>

namespace cd {

namespace {

struct Dot {
  std::string_view digit;
  std::string_view object;
};

constexpr std::array<Dot, 4> dots{{{"1", "Dots1"}, {"2", "Dots2"}, {"3", "Dots3"}, {"4", "Dots4"}}};

}  // namespace

void ControlLevelSelect::start() { coc = gameObject().getComponent<ScrollSnap>(); }

void ControlLevelSelect::update() { DotController(); }

void ControlLevelSelect::DotController() {
  const GameObject centred = coc ? coc->centredChild() : GameObject();
  if (!centred) return;
  const std::string& name = centred.name();
  // Looked up afresh each frame: the dots may be rebuilt or swapped while the list runs.
  for (const Dot& dot : dots) {
    const bool lit = name.find(dot.digit) != std::string::npos;
    if (auto sprite = GameObject::find(dot.object).findChild("DotOn").getComponent<Sprite>()) sprite->enabled = lit;
  }
  Log::info(name);
}

}  // namespace cd
