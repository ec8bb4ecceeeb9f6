#pragma once
// Scene objects, their components, and generation-checked handles to both.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace cd {

class Component;
class Behaviour;

/// Slot index and generation of an engine-owned thing. Generation 0 is never used, so a
/// default id is null; a slot's generation changes when its occupant is destroyed, so an
/// id held past the destruction resolves to nothing.
struct Id {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  friend constexpr bool operator==(Id, Id) = default;
};

namespace detail {
Component* resolveComponent(Id id);
std::span<const std::unique_ptr<Component>> componentsOf(Id object);
void attachComponent(Id object, std::unique_ptr<Component> component);
/// Logs that a second component of a one-per-object type was not added.
void refuseSecondComponent(Id object, const std::type_info& type);
}  // namespace detail

/// A component type that an object may hold only once declares
/// `static constexpr bool onePerObject = true;`.
template <class T>
concept OnePerObject = requires {
  requires T::onePerObject;
};

/// A handle to a scene object. Copying it copies the handle, not the object. Every
/// operation on a handle whose object is gone does nothing and returns a default
/// (empty name, false, zero vectors, identity rotation, a null handle).
class GameObject {
 public:
  GameObject() = default;
  explicit GameObject(Id id) : id_(id) {}

  /// Creates an active object at the origin, in the scene being built or else the active
  /// scene. Outside a scene build its components' creation steps run as they are added.
  static GameObject create(std::string name);
  /// First object, in creation order, that is active in the hierarchy and has exactly this
  /// name; a null handle when there is none.
  static GameObject find(std::string_view name);
  static GameObject findWithTag(std::string_view tag);
  static std::vector<GameObject> findGameObjectsWithTag(std::string_view tag);
  /// Destroys the object and its children at the end of the frame.
  static void destroy(GameObject object);
  /// Keeps the object's root (and so the object) alive across scene loads.
  static void dontDestroyOnLoad(GameObject object);

  Id id() const { return id_; }
  bool alive() const;
  explicit operator bool() const { return alive(); }
  friend bool operator==(GameObject a, GameObject b) { return a.id_ == b.id_; }

  const std::string& name() const;
  void setName(std::string name);
  const std::string& tag() const;
  void setTag(std::string tag);
  /// The name of the scene the object belongs to ("" for persistent objects).
  std::string sceneName() const;
  bool persistent() const;

  bool activeSelf() const;
  /// Active itself and every ancestor active.
  bool activeInHierarchy() const;
  /// Takes effect at once: enable and disable steps run before this returns.
  void setActive(bool active);

  GameObject parent() const;
  /// keepWorldPose keeps the world position, rotation and scale; otherwise the local ones.
  void setParent(GameObject parent, bool keepWorldPose = true);
  int childCount() const;
  GameObject child(int index) const;
  /// Direct child with exactly this name (active or not); a "a/b" path walks down.
  GameObject findChild(std::string_view name) const;
  GameObject root() const;

  Vector3 localPosition() const;
  void setLocalPosition(Vector3 position);
  Quaternion localRotation() const;
  void setLocalRotation(Quaternion rotation);
  Vector3 localScale() const;
  void setLocalScale(Vector3 scale);
  Vector3 position() const;
  void setPosition(Vector3 position);
  Quaternion rotation() const;
  void setRotation(Quaternion rotation);
  Vector3 lossyScale() const;
  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 transformPoint(Vector3 local) const;
  Vector3 inverseTransformPoint(Vector3 world) const;
  Vector3 transformDirection(Vector3 local) const { return rotation() * local; }
  void translate(Vector3 worldOffset) { setPosition(position() + worldOffset); }
  void rotate(Quaternion worldRotation) { setRotation(worldRotation * rotation()); }

  /// Adds a component constructed from args. The reference stays valid while the object lives.
  /// A OnePerObject type the object already has is not added: a warning, and the one it has.
  template <class T, class... Args>
  T& addComponent(Args&&... args);
  /// First component of type T (or derived from it), as a handle.
  template <class T>
  auto getComponent() const;
  /// First component of type T on this object or, depth first, on its children.
  template <class T>
  auto getComponentInChildren() const;
  /// Every component of type T, in the order added, into out (cleared first). Reusing one
  /// buffer keeps a frame from allocating.
  template <class T>
  void getComponents(std::vector<T*>& out) const;

 private:
  Id id_;
};

/// A component of a scene object. Components are created with GameObject::addComponent,
/// owned by their object and destroyed with it.
class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject gameObject() const { return GameObject(object_); }
  Id id() const { return id_; }

 private:
  friend class ComponentAccess;  // the engine binds object_ and id_ on attach
  Id object_;
  Id id_;
};

/// A handle to a component of type T that can tell when its target is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* component) : id_(component ? component->id() : Id{}) {}  // NOLINT: implicit by design
  Ref(T& component) : id_(component.id()) {}                      // NOLINT: implicit by design

  T* get() const { return static_cast<T*>(detail::resolveComponent(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  bool alive() const { return get() != nullptr; }
  explicit operator bool() const { return alive(); }
  Id id() const { return id_; }
  GameObject gameObject() const {
    T* c = get();
    return c ? c->gameObject() : GameObject();
  }
  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

 private:
  Id id_;
};

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
  if constexpr (OnePerObject<T>) {
    if (T* existing = getComponent<T>().get()) {
      detail::refuseSecondComponent(id_, typeid(T));
      return *existing;
    }
  }
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *component;
  detail::attachComponent(id_, std::move(component));
  return ref;
}

template <class T>
auto GameObject::getComponent() const {
  for (const auto& c : detail::componentsOf(id_)) {
    if (auto* t = dynamic_cast<T*>(c.get())) return Ref<T>(t);
  }
  return Ref<T>();
}

template <class T>
auto GameObject::getComponentInChildren() const {
  if (auto own = getComponent<T>()) return own;
  for (int i = 0; i < childCount(); ++i) {
    if (auto found = child(i).getComponentInChildren<T>()) return found;
  }
  return Ref<T>();
}

template <class T>
void GameObject::getComponents(std::vector<T*>& out) const {
  out.clear();
  for (const auto& c : detail::componentsOf(id_)) {
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
}

}  // namespace cd
