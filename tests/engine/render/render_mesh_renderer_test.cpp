/*
 * Checks how MeshRenderer shares and paints materials and how it works out its world bounds.
 * Materials are held by shared pointer, so painting through one renderer changes what the others
 * holding the same object report, while a renderer with no first material gets one of its own. The
 * bounds cases place an object under a scaled parent and compare centre and half-size with values
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/render_fixture.h"

namespace cd {
namespace {

using test::near;

class MeshRendererTest : public test::RenderTest {};

TEST_F(MeshRendererTest, SharedMaterialColourIsSeenByEveryRendererSharingIt) {
  auto paint = std::make_shared<Material>(Material{Color::grey(), nullptr});
  MeshRenderer& car = GameObject::create("Car").addComponent<MeshRenderer>(boxMesh, paint);
  MeshRenderer& door = GameObject::create("Door").addComponent<MeshRenderer>(boxMesh, paint);
  MeshRenderer& wall = box("Wall", {});
  // The wall starts at the same grey as the paint, so finding it still grey at the end shows that
  // painting the car reached the shared material and no other.
  wall.sharedMaterial()->color = Color::grey();

  car.setSharedMaterialColor({1, 0, 0, 1});
  EXPECT_EQ(door.sharedMaterialColor(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(door.sharedMaterial(), car.sharedMaterial());
  EXPECT_EQ(wall.sharedMaterialColor(), Color::grey());
}

TEST_F(MeshRendererTest, ARendererWithoutAMaterialGetsItsOwnWhenPainted) {
  MeshRenderer& bare = GameObject::create("Bare").addComponent<MeshRenderer>();
  EXPECT_EQ(bare.sharedMaterial(), nullptr);
  EXPECT_EQ(bare.sharedMaterialColor(), Color::white());
  bare.setSharedMaterialColor(Color::black());
  ASSERT_EQ(bare.sharedMaterials.size(), 1u);
  EXPECT_EQ(bare.sharedMaterialColor(), Color::black());

  // A hole in the first place is filled; the materials after it stay.
  auto second = std::make_shared<Material>();
  // A null material argument still takes up slot 0, so the pushed material lands in slot 1 and the
  // size is 2 before and after painting.
  MeshRenderer& holed = GameObject::create("Holed").addComponent<MeshRenderer>(boxMesh, nullptr);
  holed.sharedMaterials.push_back(second);
  holed.setSharedMaterialColor(Color::grey());
  ASSERT_EQ(holed.sharedMaterials.size(), 2u);
  EXPECT_EQ(holed.sharedMaterialColor(), Color::grey());
  EXPECT_EQ(holed.sharedMaterials[1], second);
  EXPECT_EQ(second->color, Color::white());
}

TEST_F(MeshRendererTest, WorldBoundsFollowPositionRotationAndLossyScale) {
  // The corners span (1, 0, 0) to (3, 2, 2), which gives centre (2, 1, 1) and half-size (1, 1, 1).
  // A centre away from the origin shows whether the rotation moves it too.
  const auto offCentre =
      Mesh::fromData({{{1, 0, 0}, {3, 2, 0}, {3, 0, 2}}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}, {}, {0, 1, 2}});
  ASSERT_NE(offCentre, nullptr);
  struct Case {
    const char* name;
    std::shared_ptr<const Mesh> mesh;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    Vector3 parentScale;  // of a parent at the origin
    Bounds expected;
  };
  // A half-size of 0.5 in x and z, turned 45 degrees, reaches 0.5 * cos 45 + 0.5 * sin 45 = 0.7071
  // along each of the two axes.
  const float diagonal = 0.5f * std::sqrt(2.0f);
  const Case cases[] = {
      {"moved", boxMesh, {1, 2, 3}, {}, {1, 1, 1}, {1, 1, 1}, {{1, 2, 3}, {0.5f, 0.5f, 0.5f}}},
      {"scaled", boxMesh, {}, {}, {2, 1, 4}, {1, 1, 1}, {{}, {1, 0.5f, 2}}},
      {"mirrored", boxMesh, {}, {}, {-2, 1, 1}, {1, 1, 1}, {{}, {1, 0.5f, 0.5f}}},
      {"turned 45 degrees",
       boxMesh,
       {},
       Quaternion::euler(0, 45, 0),
       {1, 1, 1},
       {1, 1, 1},
       {{}, {diagonal, 0.5f, diagonal}}},
      {"scaled by its parent", boxMesh, {}, {}, {1, 1, 1}, {3, 3, 3}, {{}, {1.5f, 1.5f, 1.5f}}},
      // Local bounds centre (2, 1, 1) turned 90 degrees about y lands at (1, 1, -2).
      {"off centre and turned",
       offCentre,
       {},
       Quaternion::euler(0, 90, 0),
       {1, 1, 1},
       {1, 1, 1},
       {{1, 1, -2}, {1, 1, 1}}},
      {"no mesh", nullptr, {4, 5, 6}, Quaternion::euler(10, 20, 30), {2, 2, 2}, {1, 1, 1}, {{4, 5, 6}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject parent = GameObject::create("Parent");
    parent.setLocalScale(c.parentScale);
    GameObject o = GameObject::create("Shown");
    o.setParent(parent, false);
    o.setPosition(c.position);
    o.setRotation(c.rotation);
    o.setLocalScale(c.scale);
    MeshRenderer& r = o.addComponent<MeshRenderer>(c.mesh, nullptr);
    // Half-sizes stay positive under a mirroring scale: -2 gives 1, not -1. Without a mesh the box
    // shrinks to a point at the object's position, whatever its rotation and scale.
    const Bounds b = r.worldBounds();
    EXPECT_TRUE(near(b.center, c.expected.center));
    EXPECT_TRUE(near(b.extents, c.expected.extents));
  }
}

}  // namespace
}  // namespace cd
