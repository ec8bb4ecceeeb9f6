#pragma once
// The living components of one class, in creation order, for a class-wide Instance that
// finds the next one once the remembered one is gone.

#include <algorithm>
#include <vector>

#include "platform/object.h"

namespace cd {

/// Entries join and leave from Base's constructor and destructor, where they are not yet (or
/// no longer) the class they are handed out as.
template <class Base>
class LiveInstances {
 public:
  void add(Base* instance) { all_.push_back(instance); }
  void remove(Base* instance) { std::erase(all_, instance); }

  /// The remembered one while it lives; otherwise the first, in creation order, whose
  /// object is active in the hierarchy, remembered from then on. nullptr when there is none.
  template <class T>
  T* instance(Ref<T>& remembered) const {
    if (T* alive = remembered.get()) return alive;
    const auto found = std::find_if(all_.begin(), all_.end(),
                                    [](const Base* candidate) { return candidate->gameObject().activeInHierarchy(); });
    if (found == all_.end()) return nullptr;
    T* picked = static_cast<T*>(*found);
    remembered = Ref<T>(picked);
    return picked;
  }

 private:
  std::vector<Base*> all_;
};

}  // namespace cd
