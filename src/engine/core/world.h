#pragma once
// The scene graph: objects in generation-checked slots, their components, the list of
// behaviours in creation order, activation and the lifecycle steps, and the component
// lists of the engine's systems kept current as all of that changes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component_access.h"
#include "engine/core/component_list.h"
#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/object.h"

namespace cd::engine {

/// Scene handle of objects that survive scene loads.
inline constexpr std::uint32_t persistentScene = 0;

/// A number larger than every one given before: stamps changes of objects' poses.
std::uint64_t nextPoseStamp();

struct ObjectRecord {
  std::string name;
  std::string tag = "Untagged";
  bool activeSelf = true;
  bool markedForDestroy = false;
  Id parent;
  /// Renewed (World::renewPose) whenever the local pose or the parent changes.
  std::uint64_t poseStamp = nextPoseStamp();
  /// The latest pose stamp of the object and its ancestors, spread down as a stamp is renewed.
  std::uint64_t worldPoseStamp = poseStamp;
  std::vector<Id> children;
  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale = Vector3::one();
  std::vector<std::unique_ptr<Component>> components;
  std::uint32_t scene = persistentScene;
  std::uint64_t creation = 0;  // place in creation order
  /// The resource path of the template an instance's root was made from; empty elsewhere.
  std::string templatePath;
};

class World;

/// Live objects in creation order. Objects created while it is walked are not in it, ones
/// destroyed meanwhile are skipped; it is good until the end of the frame.
class ObjectRange {
 public:
  class Iterator {
   public:
    Iterator(const World& world, std::size_t index, std::size_t end);
    Id operator*() const;
    Iterator& operator++();
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.index_ == b.index_; }

   private:
    void skipGone();
    const World* world_;
    std::size_t index_;
    std::size_t end_;
  };

  ObjectRange(const World& world, std::size_t end) : world_(&world), end_(end) {}
  Iterator begin() const { return {*world_, 0, end_}; }
  Iterator end() const { return {*world_, end_, end_}; }

 private:
  const World* world_;
  std::size_t end_;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Id create(std::string name);
  /// The live record of id, or nullptr when the object is gone.
  ObjectRecord* get(Id id) {
    if (id.index == 0 || id.index >= objects_.size()) return nullptr;
    ObjectSlot& slot = objects_[id.index];
    return slot.generation == id.generation ? slot.record.get() : nullptr;
  }
  const ObjectRecord* get(Id id) const { return const_cast<World*>(this)->get(id); }

  void attach(Id object, std::unique_ptr<Component> component);
  Component* resolve(Id component) const;

  bool activeInHierarchy(Id id) const;
  void setActive(Id id, bool active);
  void setBehaviourEnabled(Behaviour& behaviour, bool enabled);
  void setParent(Id child, Id parent, bool keepWorldPose);
  void setPersistent(Id id);
  bool isPersistent(Id id) const;

  /// An object's place in the world, composed down from its root in one walk.
  struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
  };
  Pose worldPose(Id id) const;
  Vector3 worldPosition(Id id) const { return worldPose(id).position; }
  Quaternion worldRotation(Id id) const { return worldPose(id).rotation; }
  Vector3 lossyScale(Id id) const { return worldPose(id).scale; }
  /// The latest pose stamp of the object and its ancestors: while it stays the same, so does
  /// the object's world pose. 0 when the object is gone.
  std::uint64_t worldPoseStamp(Id id) const {
    const ObjectRecord* r = get(id);
    return r ? r->worldPoseStamp : 0;
  }
  /// Gives the object a new pose stamp, which becomes the world pose stamp of its whole subtree.
  void renewPose(ObjectRecord& r);
  void setWorldPosition(Id id, Vector3 position);
  void setWorldRotation(Id id, Quaternion rotation);

  Id find(std::string_view name) const;
  Id findWithTag(std::string_view tag) const;
  std::vector<Id> findAllWithTag(std::string_view tag) const;
  /// Every live object in creation order (for tools such as the scene dump).
  ObjectRange objects() const { return {*this, order_.size()}; }

  /// Marks an object (and its children) for destruction at the end of the frame.
  void markForDestroy(Id id);
  /// Destroys every marked object; repeats while destruction steps mark more.
  void destroyMarked();
  /// Destroys every object of a scene (all non-persistent ones when scene is the current one).
  void destroyScene(std::uint32_t scene);
  void destroyAll();

  /// Scene builds and template instantiations open a batch: creation steps of the
  /// behaviours attached inside it run, in creation order, when the outermost batch closes.
  void beginBatch(std::uint32_t scene);
  void endBatch();

  std::uint32_t currentScene() const { return currentScene_; }
  void setCurrentScene(std::uint32_t scene) { currentScene_ = scene; }

  /// Frame steps over behaviours, in creation order. Behaviours added during a step wait
  /// for the next one.
  void startPending();
  template <class Step>
  void forEachRunning(Step step);

  /// Drops the bookkeeping of gone objects and behaviours (nothing to do when none went),
  /// and the stray components of the frame.
  void compact();
  /// Keeps a component that was added to an object already gone, attached to nothing and
  /// never stepped, until compact(), so that the reference its caller holds stays valid.
  void keepStray(std::unique_ptr<Component> component) { strays_.push_back(std::move(component)); }

  /// Called with each behaviour's id as it is destroyed (the scheduler drops its routines).
  std::function<void(Id)> behaviourGone;

 private:
  friend class ObjectRange::Iterator;
  friend class ComponentListBase;

  struct ObjectSlot {
    std::uint32_t generation = 1;
    std::unique_ptr<ObjectRecord> record;
  };
  struct ComponentSlot {
    std::uint32_t generation = 1;
    Component* component = nullptr;
  };
  /// What structural changes need of a component; apart from its slot, which every
  /// resolve reads, so that the frame's walks over behaviours stay compact in memory.
  struct Membership {
    Behaviour* behaviour = nullptr;  // the component, when it is one
    CreationOrder order;
    std::uint64_t lists = 0;  // bit i set: lists_[i] takes this component's type
    bool served = false;      // in its lists: object active in the hierarchy (behaviours: and enabled)
  };
  static constexpr std::size_t maxLists = 64;

  Behaviour* behaviourAt(std::size_t i) const;
  void activate(Behaviour& b);
  void deactivate(Behaviour& b);
  void refreshSubtree(Id id, bool active);
  void collectSubtree(Id id, std::vector<Id>& out) const;
  void destroyTrees(const std::vector<Id>& roots);
  void setSceneOfSubtree(Id id, std::uint32_t scene);
  void spreadWorldPoseStamp(ObjectRecord& r, std::uint64_t stamp);
  std::uint32_t sceneForNewObject() const;
  void setServed(Id component, bool served);
  bool attachList(ComponentListBase& list);
  void detachList(ComponentListBase& list);

  std::vector<ObjectSlot> objects_;
  std::vector<std::uint32_t> freeObjects_;
  std::vector<ComponentSlot> components_;
  std::vector<Membership> memberships_;  // by component slot index
  std::vector<std::uint32_t> freeComponents_;
  std::vector<Id> order_;       // objects in creation order
  std::vector<Id> behaviours_;  // behaviours in creation order
  std::vector<Id> marked_;
  // destroyTrees' working lists, kept as big as the slots so that destroying in play does not
  // allocate; a destruction inside another's uses lists of its own.
  void keepDestroyRoom();
  std::vector<Id> destroyRoots_;
  std::vector<Id> destroyCollected_;
  std::vector<Id> destroyDoomed_;
  std::vector<bool> destroyMarks_;
  bool destroying_ = false;
  std::vector<Id> batchPending_;
  std::vector<Id> walk_;  // refreshSubtree's copies of the lists it walks, nested walks on top
  std::vector<std::uint32_t> batchScenes_;
  std::vector<std::unique_ptr<Component>> strays_;
  std::vector<ComponentListBase*> lists_;  // a list's index is its bit in Membership::lists
  std::uint64_t nextObjectCreation_ = 0;
  std::uint64_t nextComponentCreation_ = 0;
  std::uint32_t currentScene_ = 1;
  bool destroyedSinceCompact_ = false;
};

template <class Step>
void World::forEachRunning(Step step) {
  const std::size_t count = behaviours_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviourAt(i);
    if (b && ComponentAccess::started(*b) && ComponentAccess::effectivelyEnabled(*b)) step(*b);
  }
}

}  // namespace cd::engine
