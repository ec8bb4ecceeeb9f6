#pragma once
// A headless engine with a render system, a 1280x720 screen and helpers for scenes seen
// through a camera.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/engine_fixture.h"
#include "engine/render/system.h"
#include "platform/render.h"

namespace cd::test {

inline ::testing::AssertionResult near(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  const Vector3 d = actual - expected;
  if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  std::ostringstream out;
  out << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within " << tolerance << " of ("
      << expected.x << ", " << expected.y << ", " << expected.z << ")";
  return ::testing::AssertionFailure() << out.str();
}

class RenderTest : public EngineTest {
 protected:
  RenderTest() { runtime.setScreen(1280, 720, 96.0f); }

  /// A camera at position looking along forward, tagged as the main one unless told otherwise.
  Camera& camera(Vector3 position = {}, Vector3 forward = Vector3::forward(), bool main = true) {
    GameObject o = GameObject::create("Camera");
    if (main) o.setTag(Camera::mainTag);
    o.setPosition(position);
    o.setRotation(Quaternion::lookRotation(forward));
    return o.addComponent<Camera>();
  }

  /// A unit box at position with its own material.
  MeshRenderer& box(const std::string& name, Vector3 position) {
    GameObject o = GameObject::create(name);
    o.setPosition(position);
    return o.addComponent<MeshRenderer>(boxMesh, std::make_shared<Material>());
  }

  std::shared_ptr<const Mesh> boxMesh = Mesh::box();
  engine::RenderSystem render;
};

}  // namespace cd::test
