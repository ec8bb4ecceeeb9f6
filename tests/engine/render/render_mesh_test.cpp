/*
 * Checks the built-in mesh shapes and the validation in Mesh::fromData. Each shape must have the
 * expected bounds, unit normals, one normal and uv per position, and triangles wound to face
 * outward. Bad data must give a null mesh and exactly one log line naming the fault, whereas the
 * unspoiled triangle is accepted silently.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_fixture.h"

namespace cd {
namespace {

using test::near;

TEST(MeshTest, PrimitivesHaveTheirBoundsAndOutwardClockwiseTriangles) {
  struct Case {
    const char* name;
    std::shared_ptr<const Mesh> mesh;
    Vector3 center;
    Vector3 extents;
  };
  // The coarsest sphere has ring corners at 0, 120 and 240 degrees with radius 0.5. Its x runs
  // from -0.25 to 0.5, so centre 0.125 and half-size 0.375; its z reaches 0.5 * sin 120 =
  // 0.4330127.
  const Case cases[] = {
      {"box", Mesh::box(), {}, {0.5f, 0.5f, 0.5f}},
      {"sphere", Mesh::sphere(), {}, {0.5f, 0.5f, 0.5f}},
      // Held at 3 segments and 2 rings: a triangular double pyramid, one triangle per band and segment.
      {"coarsest sphere", Mesh::sphere(1, 1), {0.125f, 0, 0}, {0.375f, 0.5f, 0.4330127f}},
      {"cylinder", Mesh::cylinder(), {}, {0.5f, 1.0f, 0.5f}},
      {"plane", Mesh::plane(), {}, {5.0f, 0.0f, 5.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh& m = *c.mesh;
    EXPECT_TRUE(near(m.bounds().center, c.center));
    EXPECT_TRUE(near(m.bounds().extents, c.extents));
    ASSERT_EQ(m.normals().size(), m.positions().size());
    ASSERT_EQ(m.uvs().size(), m.positions().size());
    ASSERT_GT(m.triangleCount(), 0u);
    for (const Vector3 n : m.normals()) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-5f);
    for (std::size_t t = 0; t < m.triangleCount(); ++t) {
      // The checked at() throws on an index past the positions, so a bad index fails the test
      // before the unchecked normals lookup uses it.
      const Vector3 a = m.positions().at(m.indices()[3 * t]);
      const Vector3 b = m.positions().at(m.indices()[3 * t + 1]);
      const Vector3 c2 = m.positions().at(m.indices()[3 * t + 2]);
      // The sum of the corner normals serves as the outward direction. Its length does not matter,
      // as only the sign of the dot product is tested.
      const Vector3 n =
          m.normals()[m.indices()[3 * t]] + m.normals()[m.indices()[3 * t + 1]] + m.normals()[m.indices()[3 * t + 2]];
      // Clockwise seen from the front in a left-handed frame: (b - a) x (c - a) points out.
      EXPECT_GT(Vector3::dot(Vector3::cross(b - a, c2 - a), n), 0.0f) << "triangle " << t;
    }
  }
}

TEST(MeshTest, FromDataRefusesDataThatDoesNotMakeTrianglesWithOneLine) {
  // Wound clockwise as seen from -z: (0, 1, 0) x (1, 0, 0) = (0, 0, -1), which agrees with the
  // normals. Uvs are left empty, which is allowed.
  const MeshData triangle{{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}}, {}, {0, 1, 2}};
  struct Case {
    const char* fault;
    void (*spoil)(MeshData&);
  };
  const Case cases[] = {
      {"2 normals for 3 positions", [](MeshData& d) { d.normals.pop_back(); }},
      {"1 uvs for 3 positions",
       [](MeshData& d) {
         d.uvs = {{0, 0}};
       }},
      {"4 indices do not make whole triangles", [](MeshData& d) { d.indices.push_back(0); }},
      {"index 3 past the 3 positions", [](MeshData& d) { d.indices[2] = 3; }},
      {"position 1 is not a finite point", [](MeshData& d) { d.positions[1].y = std::nanf(""); }},
  };
  engine::Runtime runtime;
  std::vector<std::string> lines;
  runtime.setLogSink([&lines](LogLevel, std::string_view text) { lines.emplace_back(text); });
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the faults from adding up, so the logged reason belongs to
    // this one fault.
    MeshData data = triangle;
    c.spoil(data);
    EXPECT_EQ(Mesh::fromData(data), nullptr) << c.fault;
    EXPECT_EQ(lines, std::vector<std::string>{std::string("mesh not made: ") + c.fault});
    lines.clear();
  }
  const auto made = Mesh::fromData(triangle);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(near(made->bounds().min(), {0, 0, 0}));
  EXPECT_TRUE(near(made->bounds().max(), {1, 1, 0}));
  EXPECT_EQ(made->triangleCount(), 1u);
}

}  // namespace
}  // namespace cd
