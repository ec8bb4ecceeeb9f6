/*
 * Lays one box collider under the whole city and stacks thin models over it: asphalt, centre
 * lines, pavements, lawns and plaza paving. Their sizes and places are worked out from the
 * layout's areas and street lines. The models have no colliders, so things rest on the ground box
 * at y 0, whatever height is shown.
 */
#include <string>

#include "platform/physics.h"
#include "scenes/city/city_parts.h"

namespace cd::scenes::city {

namespace {

constexpr float planeSide = 10.0f;  // of Mesh::plane()
constexpr float groundDepth = 1.0f;
constexpr float markingWidth = 0.3f;
// Heights of the flat models over the ground, so each shows over the one below it.
constexpr float markingTop = 0.01f;
constexpr float pavementTop = 0.04f;
// Keeps a flat plane clear of what lies under it: the plaza paving at 0.02 covers the centre
// lines' 0.01, and a lawn at 0.04 + 0.02 = 0.06 clears its pavement.
constexpr float pavingLift = 0.02f;

Vector3 onGround(GroundPoint p, float y) { return {p.x, y, p.z}; }

}  // namespace

void buildGround(const CityLook& look) {
  const Area city = cityArea();
  GameObject ground = GameObject::create("Ground");
  // Half its depth down, the box has its top at y 0. The size goes to the collider because scaling
  // the object would also stretch its child model.
  ground.addComponent<BoxCollider>(Vector3{city.width(), groundDepth, city.depth()},
                                   Vector3{0.0f, -groundDepth * 0.5f, 0.0f});
  ground.setPosition(onGround(city.centre(), 0.0f));
  flatModel("GroundModel", ground, {}, {city.width() / planeSide, 1.0f, city.depth() / planeSide}, look.plane,
            look.asphalt);

  GameObject streets = GameObject::create("Streets");
  int n = 0;
  for (const float x : streetXs) {
    flatModel("CentreLine" + std::to_string(n++), streets, {x, markingTop * 0.5f, city.centre().z},
              {markingWidth, markingTop, city.depth()}, look.box, look.roadMarking);
  }
  for (const float z : streetZs) {
    flatModel("CentreLine" + std::to_string(n++), streets, {city.centre().x, markingTop * 0.5f, z},
              {city.width(), markingTop, markingWidth}, look.box, look.roadMarking);
  }

  GameObject pavements = GameObject::create("Pavements");
  n = 0;
  for (const BlockPlan& b : blockPlans()) {
    const Area area = blockArea(b.column, b.row);
    // Counted before the plaza test, so a number is the block's index in the plan: 14, 15, 20 and
    // 21 get no pavement.
    const std::string number = std::to_string(n++);
    if (b.kind == BlockKind::Plaza) continue;
    flatModel("Pavement" + number, pavements, onGround(area.centre(), pavementTop * 0.5f),
              {area.width(), pavementTop, area.depth()}, look.box, look.pavement);
    if (b.kind == BlockKind::Park) {
      const float lawnSide = area.width() - 2.0f * pavementWidth;
      flatModel("Lawn" + number, pavements, onGround(area.centre(), pavementTop + pavingLift),
                {lawnSide / planeSide, 1.0f, lawnSide / planeSide}, look.plane, look.lawn);
    }
  }
  const Area plaza = plazaArea();
  flatModel("PlazaPaving", pavements, onGround(plaza.centre(), pavingLift),
            {plaza.width() / planeSide, 1.0f, plaza.depth() / planeSide}, look.plane, look.plaza);
}

}  // namespace cd::scenes::city
