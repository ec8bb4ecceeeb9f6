#include "race/simple_tweener.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "platform/log.h"
#include "platform/time.h"

namespace cd::SimpleTween {

namespace {

std::string readableName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled) ? demangled : type.name();
  std::free(demangled);
  return name;
}

}  // namespace

Ref<SimpleTweener> SimpleTweener::instance;

SimpleTweener::~SimpleTweener() {
  // Component ids are reused by the next engine, so a stale handle could resolve to a stranger.
  if (instance.id() == id()) instance = Ref<SimpleTweener>();
}

SimpleTweener* SimpleTweener::currentDriver() {
  if (SimpleTweener* live = instance.get()) return live;
  GameObject handler = GameObject::create("TweenHandler");
  if (!handler) return nullptr;
  instance = Ref<SimpleTweener>(handler.addComponent<SimpleTweener>());
  return instance.get();
}

void SimpleTweener::reportUnsupported(const std::type_info& type) {
  Log::error("Tween type not supported " + readableName(type));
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
    tweens.erase(tweens.begin() + static_cast<std::ptrdiff_t>(i));
  }
  walking_ = false;
  std::erase(tweens, nullptr);
  removed_.clear();
  activeTweens = static_cast<std::int32_t>(tweens.size());
}

}  // namespace cd::SimpleTween
