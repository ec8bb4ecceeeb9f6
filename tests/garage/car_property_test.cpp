/*
 * Checks how a car in the garage gets its paint position from the save store, hands a new one
 * back, and reports whether it is unlocked. A car reads its stored position when it starts, in the
 * first frame after its creation, so tests save first, then create the car and step a frame. The
 * last test carries the position through the colour picker to the body's material.
 */
#include "garage/car_property.h"

#include <gtest/gtest.h>

#include <optional>

#include "garage/my_color_picker.h"
#include "picker_fixture.h"
#include "state/save_helper.h"
#include "state/save_manager.h"

namespace cd {
namespace {

class CarPropertyTest : public test::PickerTest {
 protected:
  // The id and default paint are filled in before the next frame, when the car's start reads them.
  CarProperty& makeCar(std::int32_t id, Vector3 defaultPaint) {
    CarProperty& car = GameObject::create("Car" + std::to_string(id)).addComponent<CarProperty>();
    car.carID = id;
    car.defaultColor = defaultPaint;
    return car;
  }
};

TEST_F(CarPropertyTest, StartTakesTheStoredPaintUnlessItsXIsAbove900) {
  const Vector3 defaultPaint{10, 20, 0};
  struct Case {
    const char* what;
    std::optional<float> x, y;
    Vector3 expected;
  };
  // Only x is compared with 900. A missing y reads as 999 and passes unchecked, so x = -50 alone
  // gives {-50, 999, 0}.
  const Case cases[] = {
      {"fresh install", std::nullopt, std::nullopt, defaultPaint},
      {"stored", 12.5f, -40, {12.5f, -40, 0}},
      {"x of exactly 900 is kept", 900, 5, {900, 5, 0}},
      {"x of 900.5 is not", 900.5f, 5, defaultPaint},
      {"y alone is not enough", std::nullopt, 5, defaultPaint},
      {"x without y keeps y's 999", -50, std::nullopt, {-50, 999, 0}},
  };
  std::int32_t id = 0;
  for (const Case& c : cases) {
    // Each case has its own id and so its own keys, such as "1thumbx", and finds nothing stored by
    // another.
    const std::string key = std::to_string(id);
    if (c.x) SaveHelper::SaveFloat(key + "thumbx", *c.x);
    if (c.y) SaveHelper::SaveFloat(key + "thumby", *c.y);
    CarProperty& car = makeCar(id++, defaultPaint);
    frame();
    EXPECT_EQ(car.curCustomColorPos, c.expected) << c.what;
  }
}

TEST_F(CarPropertyTest, SettingThePaintStoresItForTheNextVisit) {
  CarProperty& car = makeCar(3, {});
  frame();
  car.setCurCustomColorPos({12.5f, -40, 7});
  EXPECT_EQ(car.getCurCustomColorPos(), (Vector3{12.5f, -40, 7}));
  // Only x and y are stored: the 7 in z stays with the car and loads back as 0.
  EXPECT_EQ(SaveManager::getCarCustomColor(3), (Vector3{12.5f, -40, 0}));
}

TEST_F(CarPropertyTest, CarZeroIsAlwaysUnlockedAndTheOthersAsTheirElementSays) {
  Globals::availableCars = {false, true, false, false, false, true};
  struct Case {
    std::int32_t id;
    bool available;
  };
  // The list has six elements. Car 0 is available though its element is false; 6 and -1 lie
  // outside the list and count as locked.
  const Case cases[] = {{0, true}, {1, true}, {2, false}, {5, true}, {6, false}, {-1, false}};
  for (const Case& c : cases) EXPECT_EQ(makeCar(c.id, {}).Available(), c.available) << c.id;
}

TEST_F(CarPropertyTest, PaintsItsCarsBodyFromItsStoredPosition) {
  const auto texture = test::rampTexture();
  test::PaintingGarage& garage = makeGarage();
  GameObject body = GameObject::create("Body");
  body.addComponent<MeshRenderer>(Mesh::box(), std::make_shared<Material>());
  makePicker<MyColorPicker>("ColorPicker_Panel", {0, 0}, texture);
  SaveManager::saveCarCustomColor(2, {64, -32, 0});
  CarProperty& car = makeCar(2, {});
  car.carMesh = body;
  garage.body = car.GetCarMesh();
  frame();

  MyColorPicker::Instance()->SetThumbPosition(car.curCustomColorPos);
  EXPECT_EQ(body.getComponent<MeshRenderer>()->sharedMaterialColor(), texture->sampleBilinear(0.75f, 0.25f));
}

}  // namespace
}  // namespace cd
