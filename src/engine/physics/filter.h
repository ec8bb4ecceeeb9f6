#pragma once
// Which colliders meet: the pair filter of the broadphase, and the hooks Bullet calls for
// each part of a compound body (layers) and each new contact point (materials).

#include <btBulletDynamicsCommon.h>

namespace cd::engine {

/// Two objects pair up when their layers meet, they belong to different bodies, at least
/// one of them moves, and for solid pairs at least one is dynamic.
class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

/// Installs, once per process, Bullet's hooks for the parts of compound bodies and for new
/// contact points. They act only on our own shapes and objects.
void installColliderHooks();

}  // namespace cd::engine
