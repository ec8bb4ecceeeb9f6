#pragma once
// The engine's access to the private bookkeeping of components and behaviours.

#include "platform/behaviour.h"
#include "platform/object.h"

namespace cd {

class ComponentAccess {
 public:
  static void bind(Component& c, Id object, Id id) {
    c.object_ = object;
    c.id_ = id;
  }
  static bool& awoken(Behaviour& b) { return b.awoken_; }
  static bool& started(Behaviour& b) { return b.started_; }
  static bool& effectivelyEnabled(Behaviour& b) { return b.effectivelyEnabled_; }
  static bool& deferred(Behaviour& b) { return b.deferred_; }
  static void setEnabledFlag(Behaviour& b, bool enabled) { b.enabled_ = enabled; }
};

}  // namespace cd
