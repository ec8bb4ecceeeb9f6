#pragma once
// A system's own list of the components it serves: those of one type whose object is
// active in the hierarchy (and, for behaviours, that are enabled), in creation order. The
// world keeps it current as components are added, enabled, disabled and destroyed, so a
// system never scans the scene or casts components to find its work.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/object.h"

namespace cd::engine {

class World;

/// Creation order: objects as created, then components as attached to their object.
struct CreationOrder {
  std::uint64_t object = 0;
  std::uint64_t component = 0;
  friend constexpr auto operator<=>(const CreationOrder&, const CreationOrder&) = default;
};

class ComponentListBase {
 public:
  ComponentListBase() = default;
  /// Leaves the world it serves, if any.
  virtual ~ComponentListBase();
  ComponentListBase(const ComponentListBase&) = delete;
  ComponentListBase& operator=(const ComponentListBase&) = delete;

  /// Joins the world: from now on it holds the served components of its type, those already
  /// there included. A list serves one world at a time; a world serves at most 64 lists.
  void serve(World& world);
  void leave();
  bool serving() const { return world_ != nullptr; }

  /// Components served right now (for tests and tools).
  std::size_t size() const;
  /// Grows whenever a component starts or stops being served: a system that finds the same
  /// number as last time knows that nothing joined or left, without a walk.
  std::uint64_t changes() const { return changes_; }

 protected:
  struct Entry {
    CreationOrder order;
    Component* component;
    bool gone;
  };

  /// Calls visit(component) for each entry served when the walk began. One that stops being
  /// served during the walk is not visited after that; one that starts waits for the next walk.
  template <class Visit>
  void walk(Visit visit);
  template <class Visit>
  void walkBackwards(Visit visit);

 private:
  friend class World;
  /// Whether this list serves components of c's type; asked once per component, as it is attached.
  virtual bool accepts(const Component& c) const = 0;

  void add(CreationOrder order, Component& component);
  void remove(CreationOrder order);
  /// Takes the entries of the world just joined, in any order.
  void adopt(std::vector<Entry> entries);
  void insertOrRevive(const Entry& entry);
  /// Drops everything without telling the world (the world is going).
  void forget();
  static bool precedes(const Entry& e, CreationOrder order) { return e.order < order; }
  void beginWalk();
  void endWalk();
  void settle();

  World* world_ = nullptr;
  std::vector<Entry> entries_;   // sorted by creation order; gone ones are dropped between walks
  std::vector<Entry> arriving_;  // served during a walk, merged in when it ends
  int walking_ = 0;
  bool holes_ = false;
  std::uint64_t changes_ = 0;
};

template <class T>
class ComponentList final : public ComponentListBase {
  static_assert(std::is_base_of_v<Component, T>, "a component list holds components");

 public:
  /// Calls visit(T&) for each served component, in creation order.
  template <class Visit>
  void forEach(Visit visit) {
    walk([&visit](Component& c) { visit(static_cast<T&>(c)); });
  }
  /// Latest created first: the topmost widget first, say. visit returns false to stop.
  template <class Visit>
  void forEachNewestFirst(Visit visit) {
    walkBackwards([&visit](Component& c) { return visit(static_cast<T&>(c)); });
  }

 private:
  bool accepts(const Component& c) const override { return dynamic_cast<const T*>(&c) != nullptr; }
};

template <class Visit>
void ComponentListBase::walk(Visit visit) {
  beginWalk();
  // entries_ neither grows nor shrinks during a walk: changes only flag entries or wait in arriving_.
  for (const Entry& e : entries_) {
    if (!e.gone) visit(*e.component);
  }
  endWalk();
}

template <class Visit>
void ComponentListBase::walkBackwards(Visit visit) {
  beginWalk();
  for (std::size_t i = entries_.size(); i-- > 0;) {
    if (!entries_[i].gone && !visit(*entries_[i].component)) break;
  }
  endWalk();
}

}  // namespace cd::engine
