#pragma once
// The per-scene driver that moves every running tween once a frame.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"
#include "race/simple_tween.h"
#include "race/simple_tween_types.h"

namespace cd::SimpleTween {

/// Lives on the scene object "TweenHandler", made by the first AddTween of a scene and
/// gone with the scene, running tweens and all.
class SimpleTweener : public Behaviour {
 public:
  /// Starts a tween of the value behind getter and setter towards endValue (T is deduced
  /// from endValue). The driver owns the tween: the pointer is valid until the tween
  /// completes, is removed or its scene goes, so apply settings right away and keep it
  /// only while the tween runs. Types other than float, int32, Vector2, Vector3 and Color
  /// log an error and give nullptr.
  template <class T>
  static Tween* AddTween(std::type_identity_t<SimpleTween::Getter<T>> getter,
                         std::type_identity_t<SimpleTween::Setter<T>> setter, T endValue, float duration);
  /// Drops the tween without calling back; nothing happens when it is not running.
  static void RemoveTween(const Tween* tween);

  void update() override;

  std::int32_t activeTweens = 0;
  /// In the order added. While the frame step walks it, a removed tween leaves an empty slot.
  std::vector<std::unique_ptr<Tween>> tweens;
  static Ref<SimpleTweener> instance;

 private:
  /// The scene's live driver, created when there is none; nullptr without a running engine.
  static SimpleTweener* currentDriver();
  static void reportUnsupported(const std::type_info& type);
  Tween* append(std::unique_ptr<Tween> tween);

  bool walking_ = false;
  // Tweens removed during the walk stay allocated until it ends, so a completion callback
  // that removes a tween never frees the one whose callback is running.
  std::vector<std::unique_ptr<Tween>> removed_;
};

template <class T>
Tween* SimpleTweener::AddTween(std::type_identity_t<SimpleTween::Getter<T>> getter,
                               std::type_identity_t<SimpleTween::Setter<T>> setter, T endValue, float duration) {
  SimpleTweener* driver = currentDriver();
  if (!driver) return nullptr;
  constexpr bool supported = std::is_same_v<T, float> || std::is_same_v<T, std::int32_t> ||
                             std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Color>;
  if constexpr (supported) {
    T start = getter ? getter() : T{};
    return driver->append(std::make_unique<TypedTween<T>>(std::move(setter), start, endValue, duration));
  } else {
    reportUnsupported(typeid(T));
    return nullptr;
  }
}

}  // namespace cd::SimpleTween
