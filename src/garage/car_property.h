#pragma once
// One car the garage offers: its scene objects, number, price and paint position, which is
// the thumb position on the paint picker's field, restored from the store at start.

#include <cstdint>

#include "platform/engine.h"

namespace cd {

class CarProperty : public Behaviour {
 public:
  /// Stored thumb x above this means nothing usable was stored.
  static constexpr float noStoredPaintAbove = 900.0f;

  // Set by the scene.
  Vector3 defaultColor;  ///< the default paint as a thumb position, not a colour
  GameObject carObject;
  GameObject carMesh;  ///< the painted body; its renderer's first shared material takes the paint
  std::int32_t carID = 0;
  std::int32_t carPrice = 0;

  Vector3 curCustomColorPos;

  /// Car 0 always; any other while its element of Globals::availableCars is set.
  bool Available() const;
  GameObject getObject() const { return carObject; }
  GameObject GetCarMesh() const { return carMesh; }
  Vector3 getCurCustomColorPos() const { return curCustomColorPos; }
  /// Takes the position and stores it as this car's paint.
  void setCurCustomColorPos(Vector3 thumbPos);
  Vector3 GetDefualtColor() const { return defaultColor; }

  /// The stored paint position, or defaultColor when its x is missing or damaged.
  void start() override;
  void describe(FieldWriter& out) const override;
};

}  // namespace cd
