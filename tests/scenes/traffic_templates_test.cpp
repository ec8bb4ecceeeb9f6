/*
 * Builds the twelve traffic models from their templates one after another and lets each drive for
 * four seconds, checking its parts, its path and that it stays upright.
 */
#include "scenes/traffic_templates.h"

#include <gtest/gtest.h>

#include <string>

#include "car_fixture.h"
#include "platform/scene.h"
#include "race/traffic_mover.h"
#include "race/wheel_mover.h"

namespace cd::test {
namespace {

using TrafficTemplatesTest = CarTest;

TEST_F(TrafficTemplatesTest, EveryModelDrivesOffAlongItsHeadingWithoutADriver) {
  scenes::registerTrafficTemplates();
  EXPECT_FALSE(Templates::hasTemplate("traffic/car0"));
  EXPECT_FALSE(Templates::hasTemplate("traffic/car13"));
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE("traffic/car" + std::to_string(n));
    // A yaw of 90 degrees turns forward from +z to +x, so below x must grow while z stays near 0.
    GameObject car =
        Templates::instantiate("traffic/car" + std::to_string(n), {0.0f, 0.0f, 0.0f}, Quaternion::euler(0, 90, 0));
    ASSERT_TRUE(car);
    EXPECT_FALSE(car.getComponent<VehicleController>()->hasDriver);
    ASSERT_TRUE(car.getComponent<TrafficMover>());
    std::vector<WheelMover*> pairs;
    car.getComponents(pairs);
    ASSERT_EQ(pairs.size(), 2u);
    for (WheelMover* pair : pairs) {
      EXPECT_GT(pair->leftWheel.gameObject().childCount(), 0);
      EXPECT_GT(pair->rightWheel.gameObject().childCount(), 0);
    }
    steps(stepsIn(4.0f));
    EXPECT_GT(car.position().x, 3.0f);
    EXPECT_NEAR(car.position().z, 0.0f, 1.0f);
    EXPECT_GT(uprightness(*car.getComponent<VehicleController>()), 0.95f);
    // The next model starts at the same origin, so this one is removed and a step run first.
    GameObject::destroy(car);
    steps(1);
  }
  // The message is built only on failure, so front() is not reached with an empty list.
  EXPECT_TRUE(logs.empty()) << logs.front();
}

}  // namespace
}  // namespace cd::test
