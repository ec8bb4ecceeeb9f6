#include "engine/physics/ray_walk.h"

#include <algorithm>
#include <cmath>

namespace cd::engine {

namespace {

/// Where the segment from..to (as fractions of it) first enters the box of half extents
/// half about t's origin, and the face it enters through.
bool rayBox(const btVector3& half, const btTransform& t, const btVector3& from, const btVector3& to, btScalar& fraction,
            btVector3& normal) {
  const btVector3 p = t.invXform(from);
  const btVector3 d = t.invXform(to) - p;
  btScalar enter = -BT_LARGE_FLOAT;
  btScalar leave = BT_LARGE_FLOAT;
  int face = -1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == btScalar(0)) {
      if (std::fabs(p[i]) > half[i]) return false;
      continue;
    }
    const btScalar a = (-half[i] - p[i]) / d[i];
    const btScalar b = (half[i] - p[i]) / d[i];
    const btScalar near = std::min(a, b);
    if (near > enter) {
      enter = near;
      face = i;
    }
    leave = std::min(leave, std::max(a, b));
  }
  if (face < 0 || enter < btScalar(0) || enter > btScalar(1) || enter > leave) return false;
  btVector3 local(0, 0, 0);
  local[face] = d[face] > btScalar(0) ? btScalar(-1) : btScalar(1);
  fraction = enter;
  normal = t.getBasis() * local;
  return true;
}

bool raySphere(btScalar radius, const btVector3& centre, const btVector3& from, const btVector3& to, btScalar& fraction,
               btVector3& normal) {
  const btVector3 m = from - centre;
  const btVector3 d = to - from;
  const btScalar a = d.length2();
  const btScalar b = m.dot(d);
  const btScalar c = m.length2() - radius * radius;
  if (c < btScalar(0) || b > btScalar(0)) return false;  // starts inside, or heads away
  const btScalar discriminant = b * b - a * c;
  if (discriminant < btScalar(0)) return false;
  const btScalar t = (-b - std::sqrt(discriminant)) / a;  // 0 or more: it starts outside, heading in
  if (t > btScalar(1)) return false;
  fraction = t;
  normal = (m + d * fraction).normalized();
  return true;
}

/// Gives the child's index to hits Bullet finds in a compound's child.
class ChildHits final : public btCollisionWorld::RayResultCallback {
 public:
  ChildHits(btCollisionWorld::RayResultCallback& outer, int child) : outer_(outer) {
    info_.m_shapePart = -1;
    info_.m_triangleIndex = child;
    m_closestHitFraction = outer.m_closestHitFraction;
    m_flags = outer.m_flags;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (!r.m_localShapeInfo) r.m_localShapeInfo = &info_;
    const btScalar result = outer_.addSingleResult(r, normalInWorldSpace);
    m_closestHitFraction = outer_.m_closestHitFraction;
    return result;
  }

 private:
  btCollisionWorld::RayResultCallback& outer_;
  btCollisionWorld::LocalShapeInfo info_;
};

void testShape(btCollisionObject* object, const btCollisionShape* shape, const btTransform& t, int child,
               const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback) {
  btScalar fraction = 0;
  btVector3 normal(0, 0, 0);
  bool hit = false;
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      hit = rayBox(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), t, from, to, fraction, normal);
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      hit = raySphere(static_cast<const btSphereShape*>(shape)->getRadius(), t.getOrigin(), from, to, fraction, normal);
      break;
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        testShape(object, compound->getChildShape(i), t * compound->getChildTransform(i), i, from, to, callback);
      }
      return;
    }
    default: {
      const btTransform rayFrom(btQuaternion::getIdentity(), from);
      const btTransform rayTo(btQuaternion::getIdentity(), to);
      if (child < 0) {
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, object, shape, t, callback);
      } else {
        ChildHits hits(callback, child);
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, object, shape, t, hits);
      }
      return;
    }
  }
  if (!hit || fraction >= callback.m_closestHitFraction) return;
  btCollisionWorld::LocalShapeInfo info;
  info.m_shapePart = -1;
  info.m_triangleIndex = child;
  btCollisionWorld::LocalRayResult result(object, child < 0 ? nullptr : &info, normal, fraction);
  callback.addSingleResult(result, true);
}

/// A ray's segment as the boxes of the broadphase are tested against it.
class Segment {
 public:
  Segment(const btVector3& from, const btVector3& to) : from_(from) {
    const btVector3 direction = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      inverse_[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
      signs_[i] = inverse_[i] < btScalar(0) ? 1u : 0u;
    }
    length_ = direction.dot(to - from);
  }

  btScalar length() const { return length_; }

  /// Whether it enters the node's box within `reach` of its start.
  bool enters(const btDbvtNode& node, btScalar reach) const {
    const btVector3 bounds[2] = {node.volume.Mins(), node.volume.Maxs()};
    return enters(bounds, reach);
  }
  /// The same for the box grown by `spread` each way.
  bool enters(const btDbvtNode& node, const btVector3& spread, btScalar reach) const {
    const btVector3 bounds[2] = {node.volume.Mins() - spread, node.volume.Maxs() + spread};
    return enters(bounds, reach);
  }

 private:
  bool enters(const btVector3 (&bounds)[2], btScalar reach) const {
    btScalar enter = 1;
    return btRayAabb2(from_, inverse_, signs_, bounds, enter, 0, reach);
  }

  btVector3 from_;
  btVector3 inverse_;
  unsigned int signs_[3];
  btScalar length_;
};

/// Bullet's walk of a tree of the broadphase, the same boxes in the same order, into those a
/// segment `enters`. Calls `leaf` for each leaf met until it returns false; false then.
template <class Enters, class Leaf>
bool walkTree(const btDbvt& tree, btAlignedObjectArray<const btDbvtNode*>& stack, Enters enters, Leaf leaf) {
  if (!tree.m_root) return true;
  stack.resize(std::max(stack.size(), 64));
  int depth = 0;
  stack[depth++] = tree.m_root;
  while (depth > 0) {
    const btDbvtNode* node = stack[--depth];
    if (!enters(*node)) continue;
    if (node->isleaf()) {
      if (!leaf(node)) return false;
      continue;
    }
    if (depth + 2 > stack.size()) stack.resize(stack.size() * 2);
    stack[depth++] = node->childs[0];
    stack[depth++] = node->childs[1];
  }
  return true;
}

/// One ray's visit of the leaves it meets: a box the ray enters beyond the nearest hit so far is
/// passed by, since nothing in it can be nearer, and the nearer hits come in the order Bullet's
/// walk gives them.
class RayVisit {
 public:
  RayVisit(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback)
      : from_(from), to_(to), segment_(from, to), callback_(callback) {}

  const Segment& segment() const { return segment_; }

  btScalar reach() const {
    return std::min(segment_.length(), callback_.m_closestHitFraction * segment_.length() + slack);
  }

  /// False once a nearest hit of 0, at the ray's very start, has ended the ray.
  bool visit(const btDbvtNode* leaf) {
    auto* object = static_cast<btCollisionObject*>(static_cast<const btBroadphaseProxy*>(leaf->data)->m_clientObject);
    if (callback_.needsCollision(object->getBroadphaseHandle())) {
      testShape(object, object->getCollisionShape(), object->getWorldTransform(), -1, from_, to_, callback_);
    }
    return callback_.m_closestHitFraction != btScalar(0);
  }

 private:
  // A shape lies inside its box, which Bullet pads by more than this for its contacts; the
  // slack covers the rounding between the two tests.
  static constexpr btScalar slack = 0.01f;

  btVector3 from_;
  btVector3 to_;
  Segment segment_;
  btCollisionWorld::RayResultCallback& callback_;
};

}  // namespace

void castRay(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback) {
  // The engine's worlds all keep their objects in Bullet's dynamic-tree broadphase.
  auto& broadphase = *static_cast<btDbvtBroadphase*>(world.getBroadphase());
  RayVisit ray(from, to, callback);
  auto enters = [&ray](const btDbvtNode& node) { return ray.segment().enters(node, ray.reach()); };
  auto leaf = [&ray](const btDbvtNode* node) { return ray.visit(node); };
  btAlignedObjectArray<const btDbvtNode*>& stack = broadphase.m_rayTestStacks[0];
  if (walkTree(broadphase.m_sets[0], stack, enters, leaf)) walkTree(broadphase.m_sets[1], stack, enters, leaf);
}

void gatherAlong(btCollisionWorld& world, const btVector3& from, const btVector3& to, const btVector3& spread,
                 std::vector<const btDbvtNode*>& leaves) {
  leaves.clear();
  auto& broadphase = *static_cast<btDbvtBroadphase*>(world.getBroadphase());
  const Segment segment(from, to);
  auto enters = [&segment, &spread](const btDbvtNode& node) { return segment.enters(node, spread, segment.length()); };
  auto leaf = [&leaves](const btDbvtNode* node) {
    leaves.push_back(node);
    return true;
  };
  btAlignedObjectArray<const btDbvtNode*>& stack = broadphase.m_rayTestStacks[0];
  walkTree(broadphase.m_sets[0], stack, enters, leaf);
  walkTree(broadphase.m_sets[1], stack, enters, leaf);
}

void castRayAmong(const std::vector<const btDbvtNode*>& leaves, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& callback) {
  RayVisit ray(from, to, callback);
  for (const btDbvtNode* leaf : leaves) {
    if (ray.segment().enters(*leaf, ray.reach()) && !ray.visit(leaf)) return;
  }
}

}  // namespace cd::engine
