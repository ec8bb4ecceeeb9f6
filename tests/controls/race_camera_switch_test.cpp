/*
 * Drives the switch between two cameras by key and by direct call, and checks that the main
 * camera, its tag and the cameras' enabled flags move together. The fixture builds both cameras
 * and the switch but no car, so the switch has to work without anything to chase. Key presses need
 * a frame to be noticed, while the button's call is checked with no frame in between.
 */
#include "controls/race_camera_switch.h"

#include <gtest/gtest.h>

#include "controls/camera_smooth_look_at.h"
#include "controls/my_smooth_follow.h"
#include "engine/core/engine_fixture.h"
#include "engine/input/state.h"
#include "engine/render/system.h"
#include "platform/render.h"

namespace cd {
namespace {

/// The race's two cameras and their switch, without a race to find a car in.
class RaceCameraSwitchTest : public test::EngineTest {
 protected:
  RaceCameraSwitchTest() {
    follow = GameObject::create("MainCamera");
    follow.setTag(Camera::mainTag);
    follow.addComponent<Camera>();
    chase = GameObject::create("ChaseCamera");
    // Starts disabled and untagged, so the follow camera is the main one until the first switch.
    chase.addComponent<Camera>().enabled = false;
    chase.addComponent<MySmoothFollow>();
    chase.addComponent<CameraSmoothLookAt>();
    cameras = &GameObject::create("RaceCameraSwitch").addComponent<RaceCameraSwitch>();
    cameras->followCamera = follow;
    cameras->chaseCamera = chase;
  }

  engine::InputState input;
  engine::RenderSystem render;
  GameObject follow;
  GameObject chase;
  RaceCameraSwitch* cameras = nullptr;
};

TEST_F(RaceCameraSwitchTest, WithoutACarItWarnsOnceAndTheCKeyAndTheButtonStillMoveTheMainCamera) {
  // The switch reports the absent car by the end of this frame. The log must still hold just that
  // line at the end of the test.
  frames(1);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0], "warning: no player's car under \"GameManager\": the chase camera follows nothing");
  ASSERT_EQ(Camera::main().gameObject(), follow);

  input.keyDown(Key::C);
  frames(1);
  EXPECT_EQ(Camera::main().gameObject(), chase);
  EXPECT_EQ(GameObject::findWithTag(Camera::mainTag), chase);
  EXPECT_EQ(follow.tag(), "Untagged");
  EXPECT_FALSE(follow.getComponent<Camera>()->enabled);

  // C is still down from the frame before, so a switch that looked at the key's state instead of
  // its going down would flip back here.
  frames(1);
  EXPECT_TRUE(cameras->chaseInUse()) << "a held key switches once";
  input.keyUp(Key::C);
  cameras->cameraPressed();
  EXPECT_EQ(Camera::main().gameObject(), follow);
  EXPECT_EQ(GameObject::findWithTag(Camera::mainTag), follow);
  EXPECT_FALSE(chase.getComponent<Camera>()->enabled);
  EXPECT_EQ(logs.size(), 1u);
}

}  // namespace
}  // namespace cd
