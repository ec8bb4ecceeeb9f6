#include <string>
#include <utility>

#include "garage/car_property.h"
#include "garage/suspension_wheel.h"
#include "scenes/car_models.h"
#include "scenes/garage/car_prices.h"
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

// Each wheel of the car follows its corner's pivot on the stand.
void followPivots(GameObject car, const StandWheels& wheels) {
  const std::pair<const char*, GameObject> corners[] = {
      {"Wheel_FR", wheels.frontRight},
      {"Wheel_FL", wheels.frontLeft},
      {"Wheel_RR", wheels.rearRight},
      {"Wheel_RL", wheels.rearLeft},
  };
  for (const auto& [name, pivot] : corners) {
    if (GameObject wheel = car.findChild(name)) wheel.addComponent<SuspensionWheel>().standWheel = pivot;
  }
}

}  // namespace

std::vector<Ref<CarProperty>> buildCars(GameObject stand, const StandWheels& wheels) {
  std::vector<Ref<CarProperty>> properties;
  GameObject list = GameObject::create("CarProperties");
  for (std::int32_t number = 0; number < playerCarCount; ++number) {
    const std::string n = std::to_string(number);
    GameObject car = buildDisplayCar(number, playerCarModel(number).paint);
    car.setName("GarageCar" + n);
    car.setParent(stand, false);
    followPivots(car, wheels);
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

std::vector<std::int32_t> carPrices() {
  std::vector<std::int32_t> prices;
  for (const CarOffer& offer : offers) prices.push_back(offer.price);
  return prices;
}

}  // namespace cd::scenes::garage
