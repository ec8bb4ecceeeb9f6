/*
 * Owns the running tweens and steps them in the order added. AddTween() reaches the list through
 * currentDriver() and append(); update() advances each tween, and on completion calls its callback
 * and erases it. Callbacks may add or remove tweens during the walk, so removal then only empties
 * a slot, and the list is tidied after the loop.
 */
#include "race/simple_tweener.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/log.h"
#include "platform/time.h"
#include "platform/type_name.h"

namespace cd::SimpleTween {

Ref<SimpleTweener> SimpleTweener::instance;

SimpleTweener* SimpleTweener::currentDriver() {
  if (SimpleTweener* live = instance.get()) return live;
  GameObject handler = GameObject::create("TweenHandler");
  if (!handler) return nullptr;
  instance = Ref<SimpleTweener>(handler.addComponent<SimpleTweener>());
  return instance.get();
}

void SimpleTweener::reportUnsupported(const std::type_info& type) {
  Log::error("Tween type not supported " + typeName(type));
}

Tween* SimpleTweener::append(std::unique_ptr<Tween> tween) {
  tweens.push_back(std::move(tween));
  return tweens.back().get();
}

void SimpleTweener::RemoveTween(const Tween* tween) {
  SimpleTweener* driver = instance.get();
  if (!driver || !tween) return;
  auto& list = driver->tweens;
  const auto found = std::find_if(list.begin(), list.end(), [tween](const auto& held) { return held.get() == tween; });
  if (found == list.end()) return;
  if (driver->walking_) {
    // The move leaves a null in the slot, so the indices of the walk stay valid.
    driver->removed_.push_back(std::move(*found));
  } else {
    list.erase(found);
  }
}

void SimpleTweener::update() {
  const float dt = Time::deltaTime();
  const float realDt = Time::unscaledDeltaTime();
  walking_ = true;
  // Tweens added by callbacks land at the end and still move in this frame.
  for (std::size_t i = 0; i < tweens.size();) {
    // Fetched by index each time, as a callback's append may reallocate the vector.
    Tween* tween = tweens[i].get();
    if (!tween) {
      ++i;
      continue;
    }
    tween->advance(dt, realDt);
    if (!tween->IsComplete()) {
      ++i;
      continue;
    }
    if (tween->callback) tween->callback();
    // i stays put because the next tween slides into this slot. If the callback removed its own
    // tween, the slot erased is already empty.
    tweens.erase(tweens.begin() + static_cast<std::ptrdiff_t>(i));
  }
  walking_ = false;
  std::erase(tweens, nullptr);
  removed_.clear();
  activeTweens = static_cast<std::int32_t>(tweens.size());
}

}  // namespace cd::SimpleTween
