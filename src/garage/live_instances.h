#pragma once
// The living components of one class, in creation order, for a class-wide Instance that
// finds the next one once the remembered one is gone.

#include <algorithm>
#include <vector>

#include "platform/object.h"

namespace cd {

template <class T>
class LiveInstances {
 public:
  void add(T* instance) { all_.push_back(instance); }
  void remove(T* instance) { std::erase(all_, instance); }

  /// The remembered one while it lives; otherwise the first, in creation order, whose
  /// object is active in the hierarchy, remembered from then on. nullptr when there is none.
  T* instance(Ref<T>& remembered) const {
    if (T* alive = remembered.get()) return alive;
    const auto found = std::find_if(all_.begin(), all_.end(),
                                    [](const T* candidate) { return candidate->gameObject().activeInHierarchy(); });
    if (found == all_.end()) return nullptr;
    remembered = Ref<T>(*found);
    return *found;
  }

 private:
  std::vector<T*> all_;
};

}  // namespace cd
