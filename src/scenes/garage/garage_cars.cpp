#include <string>

#include "garage/car_property.h"
#include "scenes/car_models.h"
#include "scenes/garage/garage_parts.h"

namespace cd::scenes::garage {

namespace {

struct CarOffer {
  std::int32_t price;  // coins
  Vector3 paint;       // the default paint, as a thumb position on the colour field
};

// Car 1 costs what the garage's one-time rate-me reward pays. The paint positions sit on the
// colour field's colour nearest each model's own paint.
constexpr CarOffer offers[playerCarCount] = {
    {0, {-122.0f, -10.0f, 0.0f}},     // red
    {2500, {24.0f, -12.0f, 0.0f}},    // blue
    {5000, {-22.0f, -32.0f, 0.0f}},   // green
    {8000, {-106.0f, -6.0f, 0.0f}},   // orange
    {12000, {-94.0f, 6.0f, 0.0f}},    // yellow
    {20000, {-120.0f, 58.0f, 0.0f}},  // white
};

}  // namespace

std::vector<Ref<CarProperty>> buildCars(GameObject stand) {
  std::vector<Ref<CarProperty>> properties;
  GameObject list = GameObject::create("CarProperties");
  for (std::int32_t number = 0; number < playerCarCount; ++number) {
    const std::string n = std::to_string(number);
    GameObject car = buildDisplayCar(number, playerCarModel(number).paint);
    car.setName("GarageCar" + n);
    car.setParent(stand, false);
    car.setActive(false);

    // Not on the car itself: an inactive car's behaviours would not start.
    GameObject entry = GameObject::create("CarProperty" + n);
    entry.setParent(list, false);
    CarProperty& property = entry.addComponent<CarProperty>();
    property.carID = number;
    property.carPrice = offers[number].price;
    property.defaultColor = offers[number].paint;
    property.carObject = car;
    property.carMesh = car.findChild("Chassis/Body");
    properties.emplace_back(property);
  }
  return properties;
}

}  // namespace cd::scenes::garage
