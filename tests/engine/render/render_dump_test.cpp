/*
 * Builds small scenes, dumps them as JSON and compares the parts that describe rendering. Each
 * test sets up objects by name, then fetches one object's entry from a new dump and checks its
 * materials, camera, light or textures. Names therefore have to be unique within a scene for the
 * right entry to be found.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_dump.h"
#include "engine/render/render_fixture.h"
#include "platform/ui.h"

namespace cd {
namespace {

class RenderDumpTest : public test::RenderTest {
 protected:
  // Dumps afresh at each call, so it shows the scene as it is now, and returns a copy because the
  // dump ends with the function. Only the first scene is searched. A missing name fails the test
  // and yields an empty value.
  engine::JsonEvent object(const std::string& name) {
    const engine::JsonEvent dump = engine::dumpScenes(runtime);
    for (const auto& o : dump["scenes"][0]["objects"]) {
      if (o["name"] == name) return o;
    }
    ADD_FAILURE() << "no " << name << " in the dump";
    return {};
  }
};

TEST_F(RenderDumpTest, ShowsMaterialColoursCamerasAndLights) {
  MeshRenderer& car = box("Car", {0, 0, 10});
  car.setSharedMaterialColor({1, 0, 0, 1});
  // An empty slot must appear as null in the dump, so that later materials keep their positions.
  car.sharedMaterials.push_back(nullptr);
  car.sharedMaterials.push_back(std::make_shared<Material>(Material{{0, 0.5f, 1, 0.25f}, nullptr}));
  Camera& cam = camera();
  cam.fieldOfView = 45.0f;
  camera({}, Vector3::forward(), false).gameObject().setName("Mirror");
  Light& sun = GameObject::create("Sun").addComponent<Light>();
  sun.intensity = 0.5f;
  Light& lamp = GameObject::create("Lamp").addComponent<Light>();
  lamp.type = LightType::Point;
  lamp.range = 20.0f;
  lamp.enabled = false;
  frames(1);

  const auto carJson = object("Car");
  EXPECT_EQ(carJson["materials"], engine::JsonEvent::parse("[[1,0,0,1], null, [0,0.5,1,0.25]]"));
  EXPECT_EQ(carJson["visible"], true);
  // Built from float literals and not parsed from text, because 0.3f widened to double is not the
  // double 0.3. The fractions in the parsed texts, such as 0.5 and 0.25, are exact in both.
  const engine::JsonEvent expectedCamera = {
      {"main", true}, {"enabled", true}, {"fov", 45.0f}, {"near", 0.3f}, {"far", 1000.0f}};
  EXPECT_EQ(object("Camera")["camera"], expectedCamera);
  EXPECT_EQ(object("Mirror")["camera"]["main"], false);
  // Only the intensity was set, so the other values pin down a new light's defaults.
  EXPECT_EQ(object("Sun")["light"],
            engine::JsonEvent::parse(
                R"({"type": "directional", "enabled": true, "color": [1,1,1,1], "intensity": 0.5, "range": 10})"));
  EXPECT_EQ(object("Lamp")["light"]["type"], "point");
  EXPECT_EQ(object("Lamp")["light"]["range"], 20.0);
  EXPECT_EQ(object("Lamp")["light"]["enabled"], false);
}

TEST_F(RenderDumpTest, ShowsTheTexturesOfMaterialsAndTexturedWidgets) {
  // The 32 colours are the 8 x 4 texels. Field's texture below leaves the wrap mode out, which is
  // why it is expected to read "clamp".
  auto tiles = std::make_shared<const Texture>(Texture{8, 4, std::vector<Color>(32), TextureWrap::Repeat});
  MeshRenderer& road = box("Road", {});
  road.sharedMaterial()->texture = tiles;
  road.sharedMaterials.push_back(nullptr);
  TexturedWidget& field = GameObject::create("Field").addComponent<TexturedWidget>();
  field.texture = std::make_shared<const Texture>(Texture{2, 1, {Color::black(), Color::white()}});
  field.color = {1, 1, 1, 0.5f};
  GameObject::create("Blank").addComponent<TexturedWidget>();

  EXPECT_EQ(object("Road")["textures"],
            engine::JsonEvent::parse(R"([{"width": 8, "height": 4, "wrap": "repeat"}, null])"));
  EXPECT_EQ(object("Field")["texture"], engine::JsonEvent::parse(R"({"width": 2, "height": 1, "wrap": "clamp"})"));
  EXPECT_EQ(object("Field")["color"], engine::JsonEvent::parse("[1, 1, 1, 0.5]"));
  EXPECT_EQ(object("Blank")["texture"], nullptr);
}

}  // namespace
}  // namespace cd
