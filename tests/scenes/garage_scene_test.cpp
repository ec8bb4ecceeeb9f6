/*
 * Builds the garage scene headless and checks first its wiring, then its behaviour. The wiring
 * test runs no frame, so it sees the objects and the controller's references exactly as the scene
 * builder left them. The other tests step frames themselves, since the controller shows a car and
 * paints it only once the scene runs. From there they follow the controller's handles to the cars,
 * camera path, wheel pivots and sliders, and compare what is on screen with what was set.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/camera_path_controller.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/render/system.h"
#include "engine/store/memory_settings_store.h"
#include "flow/shop_manager.h"
#include "garage/car_property.h"
#include "garage/garage_controller.h"
#include "garage/my_color_picker.h"
#include "garage/suspension_wheel.h"
#include "platform/engine.h"
#include "platform/path.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/colour_field.h"
#include "scenes/scenes.h"
#include "state/globals.h"

namespace cd::test {
namespace {

/// The garage scene built on a headless engine with rendering data, before its first frame.
class GarageScene : public ::testing::Test {
 protected:
  GarageScene() {
    runtime.setLogSink([this](LogLevel, std::string_view text) { logs.emplace_back(text); });
    // A fresh store in memory for each test, put in before the scene starts, so nothing saved by
    // one test reaches another.
    runtime.setStore(std::make_unique<engine::MemorySettingsStore>());
    // Static state as well: without this a car bought in an earlier test would still be owned.
    Globals::availableCars.fill(false);
    Globals::selectedCar = 0;
    scenes::registerAll();
    runtime.start("garage");
    // A borrowed pointer, usable only while the garage stays loaded.
    garage = GameObject::find("GarageController").getComponent<GarageController>().get();
  }

  void frame() { runtime.step(1.0f / 60.0f); }
  /// How many objects of the scene, active or not, carry the name.
  int countNamed(const std::string& name) {
    int n = 0;
    for (Id id : runtime.world().objects()) n += GameObject(id).name() == name ? 1 : 0;
    return n;
  }
  /// Position in creation order of the first object with the name.
  int createdAt(const std::string& name) {
    // Counts places in the world's object list, so it means creation order only as long as that
    // list keeps it.
    int i = 0;
    for (Id id : runtime.world().objects()) {
      if (GameObject(id).name() == name) return i;
      ++i;
    }
    return -1;
  }

  std::vector<std::string> logs;
  engine::Runtime runtime;
  engine::RenderSystem render;
  GarageController* garage = nullptr;
};

TEST_F(GarageScene, HoldsEveryNamedObjectOnceAndGivesTheControllerItsSettings) {
  ASSERT_NE(garage, nullptr);
  for (const char* name :
       {"CameraPathController", "MainCamera", "Car_Lock", "Button_BuyCar", "Label_Car_Money", "Label_Total_Money",
        "Button_Next", "Button_Prev", "Button_Play", "Button_Menu", "Button_Free", "Button_Shop", "Button_RateMe",
        "Slider_FrontSuspension", "Slider_RearSuspension", "ColorPicker_Panel", "ColorPicker", "ColorPicker_Thumb"}) {
    // The count takes in inactive objects, so a hidden duplicate fails here even though the lookup
    // below would succeed.
    EXPECT_EQ(countNamed(name), 1) << name;
    EXPECT_TRUE(GameObject::find(name)) << name << " is active at load, where the controller finds it";
  }
  EXPECT_EQ(GameObject::find("Button_BuyCar").parent(), GameObject::find("Car_Lock"));

  // Maps each dialog's expected name to the handle the controller holds and the name of its close
  // button. The handles are used because the dialogs start inactive.
  const std::map<std::string, std::pair<GameObject, const char*>> dialogs{
      {"FreeDialog", {garage->freeDialog, "Button_CloseFree"}},
      {"ShopDialog", {garage->shopDialog, "Button_CloseShop"}},
      {"CongratsRewardDialog", {garage->congratsRewardDialog, "Button_CloseCongrats"}},
      {"CongratsRewardDialog2500", {garage->congratsRewardDialog2500, "Button_CloseCongrats2500"}},
  };
  for (const auto& [name, entry] : dialogs) {
    const auto& [dialog, close] = entry;
    EXPECT_EQ(dialog.name(), name);
    EXPECT_EQ(countNamed(name), 1) << name;
    EXPECT_FALSE(dialog.activeSelf()) << name;
    Ref<Button> closeButton = dialog.findChild(close).getComponent<Button>();
    ASSERT_TRUE(closeButton) << close;
    EXPECT_TRUE(closeButton->onClick) << close;
  }
  Ref<ShopManager> shop = garage->shopDialog.getComponentInChildren<ShopManager>();
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->watchVideoButton.gameObject().name(), "Button_WatchVideo");
  // The name occurs once in the scene, as checked above, so the shop writes to the same money
  // label the garage has.
  EXPECT_EQ(shop->totalMoneyText.gameObject().name(), "Label_Total_Money");

  const GameObject wheels[] = {garage->frontRight, garage->frontLeft, garage->rearRight, garage->rearLeft};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(wheels[i]) << i;
    // Compares each pair once, so one pivot assigned to two corners is caught.
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(wheels[i], wheels[j]);
  }
  EXPECT_EQ(garage->frontSuspensionSlider.gameObject().name(), "Slider_FrontSuspension");
  EXPECT_EQ(garage->rearSuspensionSlider.gameObject().name(), "Slider_RearSuspension");
  EXPECT_EQ(garage->rateMeButton.gameObject().name(), "Button_RateMe");

  ASSERT_EQ(garage->carProperties.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    const CarProperty& car = *garage->carProperties[i];
    // The id must equal the index, so that a car's id can serve as its place in the list.
    EXPECT_EQ(car.carID, static_cast<std::int32_t>(i));
    if (i > 0) {
      // Strictly rising, so two cars at the same price fail too.
      EXPECT_GT(car.carPrice, garage->carProperties[i - 1]->carPrice) << i;
    }
    EXPECT_FALSE(car.carObject.activeSelf()) << "car " << i << " is shown at load";
    // The mesh must be the car's own body; a mesh borrowed from another car would be painted in
    // its place.
    EXPECT_EQ(car.carMesh, car.carObject.findChild("Chassis/Body")) << i;
    EXPECT_TRUE(car.carMesh.getComponent<MeshRenderer>()) << i;
  }
  EXPECT_EQ(garage->carProperties[0]->carPrice, 0);
  // One reward for rating pays for the second car exactly.
  EXPECT_EQ(garage->carProperties[1]->carPrice, GarageController::rateMeReward);

  GameObject pickerObject = GameObject::find("ColorPicker");
  Ref<MyColorPicker> picker = pickerObject.getComponent<MyColorPicker>();
  ASSERT_TRUE(picker);
  ASSERT_TRUE(picker->colorSpectrum);
  EXPECT_EQ(picker->colorSpectrum.gameObject(), pickerObject);
  ASSERT_TRUE(picker->colorSpectrum->texture);
  EXPECT_EQ(picker->colorSpectrum->texture->width, scenes::colourFieldWidth);
  // One unit of the picker is one texel, which lets a thumb position be turned into a texture
  // coordinate by a shift and a division.
  EXPECT_EQ(picker->colorSpectrum->size, (Vector2{scenes::colourFieldWidth, scenes::colourFieldHeight}));
  EXPECT_EQ(picker->thumb.gameObject(), GameObject::find("ColorPicker_Thumb"));
  // As a child of the picker, the thumb has a local position measured from the picker itself.
  EXPECT_EQ(picker->thumb.gameObject().parent(), pickerObject);
  EXPECT_EQ(pickerObject.parent(), GameObject::find("ColorPicker_Panel"));

  GameObject view = GameObject::findWithTag(Camera::mainTag);
  EXPECT_EQ(view.name(), "MainCamera");
  EXPECT_TRUE(view.getComponent<Camera>());
  Ref<CameraPathController> mover = GameObject::find("CameraPathController").getComponent<CameraPathController>();
  ASSERT_TRUE(mover);
  ASSERT_TRUE(mover->cameraPath);
  EXPECT_EQ(mover->cameraPath->cameraObject(), view);
}

// Creation order stands for start order here: the cars and the picker must be ready when the
// controller starts and paints the first car.
TEST_F(GarageScene, TheCarsAndThePickerStartBeforeTheControllerWhichShowsCarZeroInItsPaint) {
  const int controllerAt = createdAt("GarageController");
  for (int i = 0; i < 6; ++i) EXPECT_LT(createdAt("CarProperty" + std::to_string(i)), controllerAt) << i;
  EXPECT_LT(createdAt("ColorPicker"), controllerAt);

  frame();
  const CarProperty& car = *garage->carProperties[0];
  // Not a colour but a place on the picker, where the paint is sampled.
  const Vector3 paint = car.defaultColor;
  EXPECT_EQ(car.curCustomColorPos, paint);
  EXPECT_EQ(GameObject::find("ColorPicker_Thumb").localPosition(), paint);
  // Picker positions are measured from its centre, so half the size is added before dividing: x 64
  // gives (64 + 128) / 256 = 0.75 and y -32 gives (-32 + 64) / 128 = 0.25.
  const Color expected = scenes::makeColourField()->sampleBilinear((paint.x + 128) / 256, (paint.y + 64) / 128);
  EXPECT_EQ(car.carMesh.getComponent<MeshRenderer>()->sharedMaterialColor(), expected);
  // Counting all the cars shows that the others stay hidden, which looking at car zero alone would
  // not.
  int shown = 0;
  for (const auto& c : garage->carProperties) shown += c->carObject.activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(car.carObject.activeSelf());
}

TEST_F(GarageScene, TheCameraKeepsTheCarInViewAllRoundItsPath) {
  // The first frame shows car zero; until then its body is inactive.
  frame();
  Ref<CameraPathController> mover = GameObject::find("CameraPathController").getComponent<CameraPathController>();
  Ref<MeshRenderer> body = garage->carProperties[0]->carMesh.getComponent<MeshRenderer>();
  Ref<MeshRenderer> floor = GameObject::find("Floor").getComponent<MeshRenderer>();
  ASSERT_TRUE(floor);
  const Vector3 first = GameObject::find("MainCamera").position();
  for (float at : {0.0f, 0.2f, 0.4f, 0.5f, 0.6f, 0.8f, 1.0f}) {
    mover->cameraPath->setPosition(at);
    // Stepped after the move, so that visibility is answered for the new camera place.
    frame();
    EXPECT_TRUE(body->isVisible()) << at;
    EXPECT_TRUE(floor->isVisible()) << at;
    const Vector3 camera = GameObject::find("MainCamera").position();
    EXPECT_GT(camera.y, 1.0f) << at;
  }
  mover->cameraPath->setPosition(0.25f);
  // Read with no frame in between, so setting the path position must move the camera at once. It
  // also rules out a camera that never moves, which could pass the whole loop above.
  EXPECT_NE(GameObject::find("MainCamera").position(), first);
}

TEST_F(GarageScene, TheStandsWheelPivotsDrawNothing) {
  frame();
  for (GameObject pivot : {garage->frontRight, garage->frontLeft, garage->rearRight, garage->rearLeft}) {
    // The search covers the pivots' children, so a wheel model hung below one fails as well.
    EXPECT_FALSE(pivot.getComponentInChildren<MeshRenderer>()) << pivot.name();
  }
}

TEST_F(GarageScene, TheSlidersSinkTheShownCarOntoItsOwnWheels) {
  // Front wheels come first, then rear; the checks below rely on that order when they pick a
  // slider by index.
  const char* const wheelNames[] = {"Wheel_FR", "Wheel_FL", "Wheel_RR", "Wheel_RL"};
  const auto heights = [&](int car) {
    std::vector<float> y;
    for (const char* name : wheelNames) {
      y.push_back(garage->carProperties[car]->carObject.findChild(std::string(name) + "/WheelModel").localPosition().y);
    }
    return y;
  };
  const auto setSlider = [&](const Ref<Slider>& slider, float value) {
    slider->setValue(value);
    frame();
  };
  frame();
  // The baseline for all the cases, so it has to be read before a slider moves.
  const std::vector<float> built = heights(0);

  struct Case {
    float front, rear;
  };
  // The sliders are not reset between cases, yet each result is measured from the built heights,
  // so an offset that piled up would show. The last case returns to zero and must restore the
  // built height.
  const Case cases[] = {{1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}};
  for (const Case& c : cases) {
    setSlider(garage->frontSuspensionSlider, c.front);
    setSlider(garage->rearSuspensionSlider, c.rear);
    const std::vector<float> now = heights(0);
    for (int i = 0; i < 4; ++i) {
      // At front 0.5 and rear 0.5 each wheel sits half of the rise above its built height; the
      // wheel going up within the car is the same as the body sinking.
      const float lowered = i < 2 ? c.front : c.rear;
      EXPECT_NEAR(now[i], built[i] + lowered * SuspensionWheel::rise, 1e-6f)
          << wheelNames[i] << " at front " << c.front << " rear " << c.rear;
    }
  }

  // A car first shown after the sliders moved starts on its built height, then follows them.
  setSlider(garage->frontSuspensionSlider, 1.0f);
  // Read while the second car is still hidden, before the controller can apply the sliders to it.
  const std::vector<float> nextBuilt = heights(1);
  garage->nextPressed();
  frame();
  const std::vector<float> next = heights(1);
  // Front is at 1 and rear was left at 0, so the front wheel is up by the full rise and the rear
  // one has not moved.
  EXPECT_NEAR(next[0], nextBuilt[0] + SuspensionWheel::rise, 1e-6f);
  EXPECT_NEAR(next[2], nextBuilt[2], 1e-6f);
}

}  // namespace
}  // namespace cd::test
