/*
 * Makes GameObject a handle that works from an id: its methods look up the record or ask the
 * current runtime's world on each call, so they find out at that moment whether the object still
 * exists. When it does not, or no engine runs, the record-based getters return defaults such as
 * empty text, a zero position or unit scale, and the setters change nothing. Names, tags and local
 * transforms are written straight to the record; hierarchy, activity and world-space poses go
 * through the world.
 */
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_registry.h"
#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/type_name.h"

namespace cd {

namespace {
engine::World* world() {
  auto* runtime = engine::Runtime::current();
  return runtime ? &runtime->world() : nullptr;
}

engine::ObjectRecord* record(Id id) {
  engine::World* w = world();
  return w ? w->get(id) : nullptr;
}

// name() and tag() return references, so a missing object needs a string that outlives the call.
const std::string& emptyText() {
  static const std::string empty;
  return empty;
}
}  // namespace

namespace detail {

Component* resolveComponent(Id id) {
  engine::World* w = world();
  return w ? w->resolve(id) : nullptr;
}

std::span<const std::unique_ptr<Component>> componentsOf(Id object) {
  engine::ObjectRecord* r = record(object);
  if (!r) return {};
  // The span looks into the record's own vector and copies nothing, so it dangles once that vector
  // reallocates or the record goes.
  return r->components;
}

void attachComponent(Id object, std::unique_ptr<Component> component) {
  engine::World* w = world();
  if (!w || !w->get(object)) {
    Log::error("component added to an object that does not exist");
    // The caller holds a reference to it: it is kept, attached to nothing, until the end of
    // the frame (or, without a running engine, of the process).
    static std::vector<std::unique_ptr<Component>> withoutWorld;
    if (w) {
      w->keepStray(std::move(component));
    } else {
      withoutWorld.push_back(std::move(component));
    }
    return;
  }
  w->attach(object, std::move(component));
}

void refuseSecondComponent(Id object, const std::type_info& type) {
  const engine::ObjectRecord* r = record(object);
  Log::warning("\"" + (r ? r->name : std::string()) + "\" already has a " + typeName(type) +
               "; a second one is not added");
}

}  // namespace detail

GameObject GameObject::create(std::string name) {
  engine::World* w = world();
  if (!w) {
    Log::error("no engine running: object not created");
    return {};
  }
  return GameObject(w->create(std::move(name)));
}

GameObject GameObject::find(std::string_view name) {
  engine::World* w = world();
  return w ? GameObject(w->find(name)) : GameObject();
}

GameObject GameObject::findWithTag(std::string_view tag) {
  engine::World* w = world();
  return w ? GameObject(w->findWithTag(tag)) : GameObject();
}

std::vector<GameObject> GameObject::findGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject> found;
  if (engine::World* w = world()) {
    for (Id id : w->findAllWithTag(tag)) found.emplace_back(id);
  }
  return found;
}

void GameObject::destroy(GameObject object) {
  if (engine::World* w = world()) w->markForDestroy(object.id_);
}

void GameObject::dontDestroyOnLoad(GameObject object) {
  if (engine::World* w = world()) w->setPersistent(object.id_);
}

bool GameObject::alive() const { return record(id_) != nullptr; }

const std::string& GameObject::name() const {
  auto* r = record(id_);
  return r ? r->name : emptyText();
}

void GameObject::setName(std::string name) {
  if (auto* r = record(id_)) r->name = std::move(name);
}

const std::string& GameObject::tag() const {
  auto* r = record(id_);
  return r ? r->tag : emptyText();
}

void GameObject::setTag(std::string tag) {
  if (auto* r = record(id_)) r->tag = std::move(tag);
}

std::string GameObject::sceneName() const {
  auto* r = record(id_);
  // A persistent object reports no scene name, just like a missing one. Past this line a record
  // was found, which means a runtime exists, so current() needs no null check below.
  if (!r || r->scene == engine::persistentScene) return {};
  return engine::Runtime::current()->scenes().activeName();
}

bool GameObject::persistent() const {
  engine::World* w = world();
  return w && w->isPersistent(id_);
}

bool GameObject::activeSelf() const {
  auto* r = record(id_);
  return r && r->activeSelf;
}

bool GameObject::activeInHierarchy() const {
  engine::World* w = world();
  return w && w->activeInHierarchy(id_);
}

void GameObject::setActive(bool active) {
  if (engine::World* w = world()) w->setActive(id_, active);
}

GameObject GameObject::parent() const {
  auto* r = record(id_);
  // The parent's id is looked up as well, so a parent that no longer has a record gives an empty
  // object and not a dead handle.
  return r && record(r->parent) ? GameObject(r->parent) : GameObject();
}

void GameObject::setParent(GameObject parent, bool keepWorldPose) {
  if (engine::World* w = world()) w->setParent(id_, parent.id_, keepWorldPose);
}

int GameObject::childCount() const {
  auto* r = record(id_);
  return r ? static_cast<int>(r->children.size()) : 0;
}

GameObject GameObject::child(int index) const {
  auto* r = record(id_);
  // With two children, indices 0 and 1 are valid; -1 and 2 give an empty object.
  if (!r || index < 0 || index >= static_cast<int>(r->children.size())) return {};
  return GameObject(r->children[static_cast<std::size_t>(index)]);
}

GameObject GameObject::findChild(std::string_view name) const {
  // The name may be a path: "a/b/c" looks for a child "a" and then for "b/c" beneath it. Without a
  // slash, find gives npos and substr takes the whole name.
  const auto slash = name.find('/');
  const std::string_view first = name.substr(0, slash);
  for (int i = 0; i < childCount(); ++i) {
    GameObject c = child(i);
    // The first child whose name matches decides the result: if the rest of the path is not found
    // under it, later siblings of the same name are not tried.
    if (c.name() == first) return slash == std::string_view::npos ? c : c.findChild(name.substr(slash + 1));
  }
  return {};
}

GameObject GameObject::root() const {
  // Without this test a dead handle would have no parent and be returned as its own root.
  if (!alive()) return {};
  // Climbs until parent() gives an empty object, so an object without a parent is its own root.
  GameObject r = *this;
  while (GameObject p = r.parent()) r = p;
  return r;
}

Vector3 GameObject::localPosition() const {
  auto* r = record(id_);
  return r ? r->localPosition : Vector3{};
}

void GameObject::setLocalPosition(Vector3 position) {
  if (auto* r = record(id_)) {
    r->localPosition = position;
    // The record changes first, so that the world renews the pose from the new value. world()
    // cannot be null here, because record() has just found the object through it.
    world()->renewPose(*r);
  }
}

Quaternion GameObject::localRotation() const {
  auto* r = record(id_);
  return r ? r->localRotation : Quaternion{};
}

void GameObject::setLocalRotation(Quaternion rotation) {
  if (auto* r = record(id_)) {
    r->localRotation = rotation;
    world()->renewPose(*r);
  }
}

Vector3 GameObject::localScale() const {
  auto* r = record(id_);
  // The fallback is one and not zero: a zero scale would collapse every point in transformPoint()
  // onto the position.
  return r ? r->localScale : Vector3::one();
}

void GameObject::setLocalScale(Vector3 scale) {
  if (auto* r = record(id_)) {
    r->localScale = scale;
    world()->renewPose(*r);
  }
}

Vector3 GameObject::position() const {
  engine::World* w = world();
  return w ? w->worldPosition(id_) : Vector3{};
}

void GameObject::setPosition(Vector3 position) {
  if (engine::World* w = world()) w->setWorldPosition(id_, position);
}

Quaternion GameObject::rotation() const {
  engine::World* w = world();
  return w ? w->worldRotation(id_) : Quaternion{};
}

void GameObject::setRotation(Quaternion rotation) {
  if (engine::World* w = world()) w->setWorldRotation(id_, rotation);
}

Vector3 GameObject::lossyScale() const {
  engine::World* w = world();
  return w ? w->lossyScale(id_) : Vector3::one();
}

Vector3 GameObject::transformPoint(Vector3 local) const {
  // Scales, then rotates, then moves. With scale 2, no rotation and position (5, 0, 0), local (1,
  // 0, 0) becomes (2, 0, 0) and then (7, 0, 0).
  return position() + rotation() * Vector3::scale(lossyScale(), local);
}

Vector3 GameObject::inverseTransformPoint(Vector3 world) const {
  // Undoes transformPoint() in reverse order: position, rotation, then scale. In the same pose (7,
  // 0, 0) becomes (2, 0, 0) and then (1, 0, 0).
  const Vector3 v = rotation().inverse() * (world - position());
  const Vector3 s = lossyScale();
  // An axis of scale 0 has flattened its coordinate beyond recovery, so it comes back as 0 instead
  // of infinity or NaN.
  auto divide = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {divide(v.x, s.x), divide(v.y, s.y), divide(v.z, s.z)};
}

}  // namespace cd
