/*
 * Keeps objects and components in slot tables addressed by index and generation, so an id
 * outliving its target resolves to nothing. Changes of parent, active state or enabled flag lead
 * to activate and deactivate, which run the behaviours' steps and update the attached component
 * lists. Destruction is marked first, carried out by destroyMarked, and followed by compact, which
 * drops dead ids from the ordered walks. Behaviour steps can call back into the world at almost
 * any point, so walks use indices or copies and look ids up again.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <bit>

#include "engine/core/component_access.h"

namespace cd::engine {

namespace {
/// Generations never repeat within the process, so an id kept from one world (a test's
/// earlier runtime, say) cannot resolve in another that reuses its slot index.
std::uint32_t nextGeneration() {
  // Relaxed order is enough: the number must be unique, but it publishes no other data.
  static std::atomic<std::uint32_t> counter{1};
  return counter.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

World::World() {
  // Slot 0 is never handed out, so index 0 with generation 0 stays the null id.
  objects_.emplace_back();
  components_.emplace_back();
  // memberships_ runs parallel to components_, one entry per slot, so both start with the unused
  // slot 0.
  memberships_.emplace_back();
}

World::~World() {
  // Records go with the world, without destruction steps: the lists must not point into them.
  for (ComponentListBase* list : lists_) {
    if (list) list->forget();
  }
}

Id World::create(std::string name) {
  std::uint32_t index;
  if (!freeObjects_.empty()) {
    // A reused slot already got its new generation when its last object was destroyed.
    index = freeObjects_.back();
    freeObjects_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(objects_.size());
    objects_.emplace_back();
    objects_.back().generation = nextGeneration();
    keepDestroyRoom();
  }
  ObjectSlot& slot = objects_[index];
  slot.record = std::make_unique<ObjectRecord>();
  slot.record->name = std::move(name);
  slot.record->scene = sceneForNewObject();
  slot.record->creation = nextObjectCreation_++;
  Id id{index, slot.generation};
  order_.push_back(id);
  return id;
}

void World::attach(Id object, std::unique_ptr<Component> component) {
  ObjectRecord* record = get(object);
  if (!record || !component) return;
  std::uint32_t index;
  if (!freeComponents_.empty()) {
    index = freeComponents_.back();
    freeComponents_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(components_.size());
    components_.emplace_back();
    components_.back().generation = nextGeneration();
    memberships_.emplace_back();
    // Room for every slot index, so freeing components during destruction does not have to grow
    // this list.
    freeComponents_.reserve(components_.capacity());
  }
  ComponentSlot& slot = components_[index];
  slot.component = component.get();
  Membership& m = memberships_[index];
  m = {dynamic_cast<Behaviour*>(component.get()), {record->creation, nextComponentCreation_++}, 0, false};
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    // Bit i stands for lists_[i]: a component accepted by lists 0 and 3 gets the mask 1 + 8 = 9.
    if (lists_[i] && lists_[i]->accepts(*component)) m.lists |= std::uint64_t{1} << i;
  }
  Id id{index, slot.generation};
  ComponentAccess::bind(*component, object, id);
  Behaviour* behaviour = m.behaviour;
  // The record owns the component before any step runs, so awake already finds it on its object.
  record->components.push_back(std::move(component));
  if (!behaviour) {
    if (activeInHierarchy(object)) setServed(id, true);
    return;
  }
  behaviours_.push_back(id);
  if (!batchScenes_.empty()) {
    // While a batch is open, awake and onEnable wait for endBatch, when the objects built together
    // all exist.
    ComponentAccess::deferred(*behaviour) = true;
    batchPending_.push_back(id);
  } else if (activeInHierarchy(object)) {
    activate(*behaviour);
  }
}

Component* World::resolve(Id component) const {
  if (component.index == 0 || component.index >= components_.size()) return nullptr;
  const ComponentSlot& slot = components_[component.index];
  return slot.generation == component.generation ? slot.component : nullptr;
}

bool World::activeInHierarchy(Id id) const {
  // One inactive ancestor is enough to make the object inactive, whatever its own flag says.
  for (const ObjectRecord* r = get(id); r; r = get(r->parent)) {
    if (!r->activeSelf) return false;
  }
  return get(id) != nullptr;
}

void World::activate(Behaviour& b) {
  if (ComponentAccess::deferred(b)) return;
  if (!ComponentAccess::awoken(b)) {
    // Set before the call, so an activation from within awake does not run awake a second time.
    ComponentAccess::awoken(b) = true;
    b.awake();
  }
  // awake may have disabled the behaviour or deactivated its object.
  if (b.enabled() && !ComponentAccess::effectivelyEnabled(b) && activeInHierarchy(b.gameObject().id())) {
    // Flag and lists are updated before onEnable, so a step that disables the behaviour again
    // finds a complete state to undo.
    ComponentAccess::effectivelyEnabled(b) = true;
    setServed(b.id(), true);
    b.onEnable();
  }
}

void World::deactivate(Behaviour& b) {
  if (!ComponentAccess::effectivelyEnabled(b)) return;
  ComponentAccess::effectivelyEnabled(b) = false;
  // Leaves the lists before onDisable runs, mirroring the order in activate.
  setServed(b.id(), false);
  b.onDisable();
}

void World::setServed(Id component, bool served) {
  Component* c = resolve(component);
  if (!c) return;
  Membership& m = memberships_[component.index];
  // Repeated calls change nothing, so a component is not added to or removed from a list twice.
  if (m.served == served) return;
  m.served = served;
  // Visits the set bits from the lowest up; bits & (bits - 1) clears the one just handled. Mask 9
  // gives list 0, then 8 gives list 3, then 0 ends the loop. A set bit means a list is present,
  // since detachList clears the bit when it empties the place.
  for (std::uint64_t bits = m.lists; bits != 0; bits &= bits - 1) {
    ComponentListBase& list = *lists_[static_cast<std::size_t>(std::countr_zero(bits))];
    if (served) {
      list.add(m.order, *c);
    } else {
      list.remove(m.order);
    }
  }
}

bool World::attachList(ComponentListBase& list) {
  // Places emptied by detachList are reused before the vector grows.
  auto place = std::find(lists_.begin(), lists_.end(), nullptr);
  if (place == lists_.end()) {
    if (lists_.size() == maxLists) return false;
    place = lists_.insert(lists_.end(), nullptr);
  }
  *place = &list;
  const std::uint64_t bit = std::uint64_t{1} << (place - lists_.begin());
  std::vector<ComponentListBase::Entry> served;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].component;
    if (!c || !list.accepts(*c)) continue;
    Membership& m = memberships_[i];
    m.lists |= bit;
    // Gathered in slot order, which need not be creation order once slots are reused; m.order goes
    // along with each entry.
    if (m.served) served.push_back({m.order, c, false});
  }
  list.adopt(std::move(served));
  return true;
}

void World::detachList(ComponentListBase& list) {
  auto it = std::find(lists_.begin(), lists_.end(), &list);
  if (it == lists_.end()) return;
  const std::uint64_t bit = std::uint64_t{1} << (it - lists_.begin());
  // The bit is cleared everywhere so that the next list to take this place does not inherit
  // members. The place itself stays, because erasing it would shift the bits of the later lists.
  for (Membership& m : memberships_) m.lists &= ~bit;
  *it = nullptr;
}

void World::setActive(Id id, bool active) {
  ObjectRecord* r = get(id);
  if (!r || r->activeSelf == active) return;
  const bool before = activeInHierarchy(id);
  r->activeSelf = active;
  const bool after = activeInHierarchy(id);
  // Switching on a child of an inactive parent changes its own flag but not its effective state,
  // so no steps run until the parent is switched on.
  if (before != after) refreshSubtree(id, after);
}

void World::setBehaviourEnabled(Behaviour& behaviour, bool enabled) {
  if (behaviour.enabled() == enabled) return;
  // The flag changes first because activate checks it.
  ComponentAccess::setEnabledFlag(behaviour, enabled);
  if (enabled) {
    if (activeInHierarchy(behaviour.gameObject().id())) activate(behaviour);
  } else {
    deactivate(behaviour);
  }
}

void World::refreshSubtree(Id id, bool active) {
  ObjectRecord* r = get(id);
  if (!r) return;
  // Steps may add components or children: walk copies, re-checking each target. The copies
  // stand on one stack that nested walks extend and give back, so once it has grown an
  // object shown or hidden in play allocates nothing.
  const std::size_t first = walk_.size();
  for (const auto& c : r->components) walk_.push_back(c->id());
  const std::size_t firstChild = walk_.size();
  walk_.insert(walk_.end(), r->children.begin(), r->children.end());
  const std::size_t end = walk_.size();
  for (std::size_t i = first; i < firstChild; ++i) {
    // Read by index each time: a nested walk can grow walk_ and move its storage.
    const Id c = walk_[i];
    if (!resolve(c)) continue;
    if (Behaviour* b = memberships_[c.index].behaviour) {
      if (!active) {
        // Deactivation needs no check of the hierarchy, but activation does, since an earlier step
        // may have switched the object off again.
        deactivate(*b);
      } else if (activeInHierarchy(id)) {
        activate(*b);
      }
    } else {
      setServed(c, active && activeInHierarchy(id));
    }
  }
  for (std::size_t i = firstChild; i < end; ++i) {
    const Id child = walk_[i];
    const ObjectRecord* c = get(child);
    // A child switched off by itself is inactive before and after, so its whole subtree is left
    // alone.
    if (c && c->activeSelf) refreshSubtree(child, active && activeInHierarchy(child));
  }
  // Gives back this walk's part of the stack; the caller's entries below first are untouched.
  walk_.resize(first);
}

void World::setParent(Id child, Id parent, bool keepWorldPose) {
  ObjectRecord* c = get(child);
  if (!c || child == parent) return;
  for (Id p = parent; get(p); p = get(p)->parent) {
    if (p == child) return;  // would make a cycle
  }
  const bool before = activeInHierarchy(child);
  // The world pose is read while the old parent is still in place; after the change it could not
  // be recovered.
  const Vector3 position = worldPosition(child);
  const Quaternion rotation = worldRotation(child);
  const Vector3 scale = lossyScale(child);
  if (ObjectRecord* old = get(c->parent)) std::erase(old->children, child);
  ObjectRecord* p = get(parent);
  // An unknown parent makes the child a root, which keeps the scene it had.
  c->parent = p ? parent : Id{};
  renewPose(*c);
  if (p) {
    p->children.push_back(child);
    setSceneOfSubtree(child, p->scene);
  }
  if (keepWorldPose) {
    setWorldPosition(child, position);
    setWorldRotation(child, rotation);
    const Vector3 parentScale = p ? lossyScale(parent) : Vector3::one();
    // A world scale of 6 under a parent scale of 2 gives a local 3. With a parent scale of 0 no
    // quotient exists, so the world value is kept.
    auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
    c->localScale = {divide(scale.x, parentScale.x), divide(scale.y, parentScale.y), divide(scale.z, parentScale.z)};
  }
  const bool after = activeInHierarchy(child);
  if (before != after) refreshSubtree(child, after);
}

void World::setSceneOfSubtree(Id id, std::uint32_t scene) {
  ObjectRecord* r = get(id);
  if (!r) return;
  r->scene = scene;
  for (Id child : r->children) setSceneOfSubtree(child, scene);
}

void World::setPersistent(Id id) {
  Id root = id;
  // Climbs to the root, so making a child persistent takes its parents and siblings along.
  while (const ObjectRecord* r = get(root)) {
    if (!get(r->parent)) break;
    root = r->parent;
  }
  setSceneOfSubtree(root, persistentScene);
}

bool World::isPersistent(Id id) const {
  const ObjectRecord* r = get(id);
  return r && r->scene == persistentScene;
}

std::uint64_t nextPoseStamp() {
  // Stamps rise across all worlds of the process and start at 1.
  static std::uint64_t last = 0;
  return ++last;
}

void World::renewPose(ObjectRecord& r) {
  r.poseStamp = nextPoseStamp();
  // Moving an object changes the world pose of its descendants but not their local pose, so they
  // receive the world stamp alone.
  spreadWorldPoseStamp(r, r.poseStamp);
}

void World::spreadWorldPoseStamp(ObjectRecord& r, std::uint64_t stamp) {
  // The stamp is the newest there is, so it is the latest of every chain it joins.
  r.worldPoseStamp = stamp;
  for (Id child : r.children) {
    if (ObjectRecord* c = get(child)) spreadWorldPoseStamp(*c, stamp);
  }
}

World::Pose World::worldPose(Id id) const {
  const ObjectRecord* r = get(id);
  if (!r) return {{}, {}, Vector3::one()};
  if (!get(r->parent)) return {r->localPosition, r->localRotation, r->localScale};
  // One walk up the chain: composing position, rotation and scale apart would walk it three
  // times per level, which grows as 3 to the depth.
  const Pose parent = worldPose(r->parent);
  // With an unrotated parent at x = 10 and scale 2, a local x of 1 lands at 10 + 2 * 1 = 12.
  return {parent.position + parent.rotation * Vector3::scale(parent.scale, r->localPosition),
          parent.rotation * r->localRotation, Vector3::scale(parent.scale, r->localScale)};
}

void World::setWorldPosition(Id id, Vector3 position) {
  ObjectRecord* r = get(id);
  if (!r) return;
  renewPose(*r);
  if (!get(r->parent)) {
    r->localPosition = position;
    return;
  }
  const Pose parent = worldPose(r->parent);
  // Undoes worldPose in reverse order: subtract the position, turn back, divide by the scale.
  // World x = 12 under an unrotated parent at 10 with scale 2 gives 2 / 2 = 1. An axis with scale
  // 0 gets 0.
  const Vector3 local = parent.rotation.inverse() * (position - parent.position);
  const Vector3 s = parent.scale;
  auto divide = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  r->localPosition = {divide(local.x, s.x), divide(local.y, s.y), divide(local.z, s.z)};
}

void World::setWorldRotation(Id id, Quaternion rotation) {
  ObjectRecord* r = get(id);
  if (!r) return;
  renewPose(*r);
  r->localRotation = get(r->parent) ? (worldRotation(r->parent).inverse() * rotation).normalized() : rotation;
}

Id World::find(std::string_view name) const {
  for (Id id : order_) {
    const ObjectRecord* r = get(id);
    // Goes by creation order, so the oldest active match wins. order_ may still hold destroyed ids
    // until compact runs, hence the null test.
    if (r && r->name == name && activeInHierarchy(id)) return id;
  }
  return {};
}

Id World::findWithTag(std::string_view tag) const {
  for (Id id : order_) {
    const ObjectRecord* r = get(id);
    if (r && r->tag == tag && activeInHierarchy(id)) return id;
  }
  return {};
}

std::vector<Id> World::findAllWithTag(std::string_view tag) const {
  std::vector<Id> found;
  for (Id id : order_) {
    const ObjectRecord* r = get(id);
    if (r && r->tag == tag && activeInHierarchy(id)) found.push_back(id);
  }
  return found;
}

// Skipping at once puts a new iterator on a live object or at the end. It holds an index rather
// than a vector iterator, so order_ may grow during the walk, but compact would shift entries
// under it.
ObjectRange::Iterator::Iterator(const World& world, std::size_t index, std::size_t end)
    : world_(&world), index_(index), end_(end) {
  skipGone();
}

Id ObjectRange::Iterator::operator*() const { return world_->order_[index_]; }

ObjectRange::Iterator& ObjectRange::Iterator::operator++() {
  ++index_;
  skipGone();
  return *this;
}

void ObjectRange::Iterator::skipGone() {
  while (index_ < end_ && !world_->get(world_->order_[index_])) ++index_;
}

void World::markForDestroy(Id id) {
  ObjectRecord* r = get(id);
  if (!r || r->markedForDestroy) return;
  // The flag keeps a second request from queueing the object twice.
  r->markedForDestroy = true;
  marked_.push_back(id);
}

void World::keepDestroyRoom() {
  const std::size_t room = objects_.capacity();
  if (destroyMarks_.capacity() >= room) return;
  destroyMarks_.reserve(room);
  destroyRoots_.reserve(room);
  destroyCollected_.reserve(room);
  destroyDoomed_.reserve(room);
  marked_.reserve(room);
  freeObjects_.reserve(room);
}

void World::destroyMarked() {
  // Steps run by destroyTrees may mark more objects, so this repeats until no mark is left.
  while (!marked_.empty()) {
    // A destruction step can lead back here while the outer call still reads destroyRoots_, so the
    // nested call brings its own vector.
    if (destroying_) {
      std::vector<Id> roots;
      roots.swap(marked_);
      destroyTrees(roots);
      continue;
    }
    destroyRoots_.assign(marked_.begin(), marked_.end());
    marked_.clear();
    destroyTrees(destroyRoots_);
  }
}

void World::destroyScene(std::uint32_t scene) {
  // Destruction steps may create objects in the dying scene; repeat until none is left.
  for (;;) {
    std::vector<Id> roots;
    for (Id id : order_) {
      const ObjectRecord* r = get(id);
      // Taking roots is enough, since destroyTrees collects their descendants.
      if (r && r->scene == scene && !get(r->parent)) roots.push_back(id);
    }
    if (roots.empty()) break;
    destroyTrees(roots);
    destroyMarked();
  }
}

void World::destroyAll() {
  for (;;) {
    std::vector<Id> roots;
    for (Id id : order_) {
      const ObjectRecord* r = get(id);
      if (r && !get(r->parent)) roots.push_back(id);
    }
    if (roots.empty()) break;
    destroyTrees(roots);
    // Marks left by the steps can be dropped, as the loop goes on until no root exists.
    marked_.clear();
  }
}

void World::collectSubtree(Id id, std::vector<Id>& out) const {
  const ObjectRecord* r = get(id);
  if (!r) return;
  out.push_back(id);
  for (Id child : r->children) collectSubtree(child, out);
}

// Works in three passes over the doomed trees: disable, run onDestroy, then free the slots.
// Objects stay resolvable through the first two, so steps can still reach each other's objects. A
// nested call uses its own buffers because the outer one is still walking the shared ones.
void World::destroyTrees(const std::vector<Id>& roots) {
  destroyedSinceCompact_ = true;
  const bool nested = destroying_;
  destroying_ = true;
  std::vector<Id> ownCollected, ownDoomed;
  std::vector<bool> ownMarks;
  std::vector<Id>& collected = nested ? ownCollected : destroyCollected_;
  std::vector<Id>& doomed = nested ? ownDoomed : destroyDoomed_;
  std::vector<bool>& isDoomed = nested ? ownMarks : destroyMarks_;
  collected.clear();
  doomed.clear();
  for (Id root : roots) collectSubtree(root, collected);
  // Roots may lie inside each other's trees; a mark per slot keeps a scene of thousands of
  // objects from taking quadratic time to unload.
  isDoomed.assign(objects_.size(), false);
  doomed.reserve(collected.size());
  for (Id id : collected) {
    // With a parent A and its child B both as roots, the collected A, B, B becomes A, B.
    if (isDoomed[id.index]) continue;
    isDoomed[id.index] = true;
    doomed.push_back(id);
  }
  // Steps can create objects past the end of the marks, and such a slot counts as not doomed.
  const auto doomedSlot = [&isDoomed](Id id) { return id.index < isDoomed.size() && isDoomed[id.index]; };
  // The components it had when the walk began, by index: a step may add more to the object.
  auto forBehavioursOf = [this](Id id, auto&& step) {
    const ObjectRecord* r = get(id);
    const std::size_t count = r ? r->components.size() : 0;
    for (std::size_t i = 0; r && i < count && i < r->components.size(); ++i) {
      const Id bid = r->components[i]->id();
      if (memberships_[bid.index].behaviour) step(bid);
      // Looked up again because the step may have destroyed the object, which ends the loop.
      r = get(id);
    }
  };
  // Every behaviour is disabled before any is destroyed, parents before children.
  for (Id id : doomed) {
    forBehavioursOf(id, [this](Id bid) {
      if (auto* b = static_cast<Behaviour*>(resolve(bid))) deactivate(*b);
    });
  }
  for (Id id : doomed) {
    forBehavioursOf(id, [this](Id bid) {
      auto* b = static_cast<Behaviour*>(resolve(bid));
      // A behaviour that was never awoken gets no onDestroy, but behaviourGone is told either way.
      if (b && ComponentAccess::awoken(*b)) b->onDestroy();
      if (behaviourGone) behaviourGone(bid);
    });
  }
  for (Id id : doomed) {
    ObjectRecord* r = get(id);
    if (!r) continue;
    if (ObjectRecord* parent = get(r->parent)) {
      // Only a surviving parent needs its child list corrected; a doomed one takes the list with
      // it.
      if (!doomedSlot(r->parent)) std::erase(parent->children, id);
    }
    for (const auto& c : r->components) {
      // Out of the lists before the component is freed, or they would keep a dangling pointer.
      setServed(c->id(), false);
      ComponentSlot& slot = components_[c->id().index];
      slot.component = nullptr;
      memberships_[c->id().index] = {};
      // The new generation makes ids of the old component fail in resolve, even after the slot is
      // reused.
      slot.generation = nextGeneration();
      freeComponents_.push_back(c->id().index);
    }
    ObjectSlot& slot = objects_[id.index];
    // The record goes last: components may still read their object while being destroyed.
    std::unique_ptr<ObjectRecord> dying = std::move(slot.record);
    slot.generation = nextGeneration();
    freeObjects_.push_back(id.index);
    dying.reset();
  }
  destroying_ = nested;
}

void World::beginBatch(std::uint32_t scene) { batchScenes_.push_back(scene); }

void World::endBatch() {
  if (batchScenes_.empty()) return;
  batchScenes_.pop_back();
  // Inner batches release nothing; the outermost end activates everything at once.
  if (!batchScenes_.empty()) return;
  std::vector<Id> pending;
  // Swapped out first, so a batch opened by one of these steps fills a fresh list.
  pending.swap(batchPending_);
  // Released one at a time, so a creation step that activates objects built later in the
  // batch does not run their steps ahead of creation order.
  for (Id id : pending) {
    auto* b = static_cast<Behaviour*>(resolve(id));
    if (!b) continue;
    // Must come before activate, which returns early while the flag is set. A behaviour on an
    // inactive object is cleared too and awakes when the object is first shown.
    ComponentAccess::deferred(*b) = false;
    if (activeInHierarchy(b->gameObject().id())) activate(*b);
  }
}

std::uint32_t World::sceneForNewObject() const { return batchScenes_.empty() ? currentScene_ : batchScenes_.back(); }

Behaviour* World::behaviourAt(std::size_t i) const { return static_cast<Behaviour*>(resolve(behaviours_[i])); }

void World::startPending() {
  // Behaviours attached by a start step wait for the next call. Those not enabled now are also
  // tried again then.
  const std::size_t count = behaviours_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviourAt(i);
    if (b && !ComponentAccess::started(*b) && ComponentAccess::effectivelyEnabled(*b)) {
      // Set first, so start is not repeated if the step leads back here.
      ComponentAccess::started(*b) = true;
      b->start();
    }
  }
}

void World::compact() {
  strays_.clear();
  if (!destroyedSinceCompact_) return;
  destroyedSinceCompact_ = false;
  // Removal keeps the remaining ids in creation order, on which find and startPending rely.
  std::erase_if(order_, [this](Id id) { return get(id) == nullptr; });
  std::erase_if(behaviours_, [this](Id id) { return resolve(id) == nullptr; });
}

}  // namespace cd::engine
