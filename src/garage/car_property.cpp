/*
 * The paint position is read from SaveManager under carID in start and written back on each
 * setCurCustomColorPos, while Available looks up the unlock flag in Globals on every call, so a
 * purchase shows at once.
 */
#include "garage/car_property.h"

#include <cstddef>

#include "state/globals.h"
#include "state/save_manager.h"

namespace cd {

bool CarProperty::Available() const {
  if (carID == 0) return true;
  // The negative test comes first because the cast would turn -1 into a huge index.
  if (carID < 0 || static_cast<std::size_t>(carID) >= Globals::availableCars.size()) return false;
  return Globals::availableCars[static_cast<std::size_t>(carID)];
}

void CarProperty::setCurCustomColorPos(Vector3 thumbPos) {
  curCustomColorPos = thumbPos;
  SaveManager::saveCarCustomColor(carID, thumbPos);
}

void CarProperty::start() {
  const Vector3 stored = SaveManager::getCarCustomColor(carID);
  curCustomColorPos = stored;
  // Only x tells: a stored x with a lost y keeps the y of "not stored".
  if (stored.x > noStoredPaintAbove) curCustomColorPos = defaultColor;
}

void CarProperty::describe(FieldWriter& out) const {
  out.integer("carID", carID);
  out.integer("carPrice", carPrice);
  out.vector("curCustomColorPos", curCustomColorPos);
  out.vector("defaultColor", defaultColor);
  out.object("carObject", carObject);
  out.object("carMesh", carMesh);
}

}  // namespace cd
