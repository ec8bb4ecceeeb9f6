/*
 * Copies the lasting fields of Globals to named SaveHelper entries and back. A load overwrites the
 * field with the stored value or a default, so a change not yet saved is lost; a save writes what
 * Globals holds at that moment. Neither asks for a write to disk: SaveAllGameData does that, and
 * it collects nothing from Globals, so the single saves must come first.
 */
#include "state/save_manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "state/globals.h"
#include "state/save_constants.h"
#include "state/save_helper.h"

namespace cd {

namespace {
// Given for a coordinate that does not load; x and y are looked up separately, so one can be 999
// while the other is real.
constexpr float noThumbPosition = 999.0f;
}

void SaveManager::SaveSettings() {
  SaveHelper::SaveFloat(SaveConstants::sensitivity, Globals::sensitivity);
  SaveHelper::SaveInt(SaveConstants::controlMode, static_cast<std::int32_t>(Globals::controlMode));
  SaveHelper::SaveBool(SaveConstants::hasRatedApp, Globals::appRated);
}

void SaveManager::LoadSettings() {
  Globals::sensitivity = SaveHelper::LoadFloat(SaveConstants::sensitivity, 0.5f);
  // Any stored number is kept as it is; readers treat every value other than TILT as TOUCH.
  Globals::controlMode = static_cast<ControlMode>(
      SaveHelper::LoadInt(SaveConstants::controlMode, static_cast<std::int32_t>(ControlMode::TOUCH)));
  Globals::appRated = SaveHelper::LoadBool(SaveConstants::hasRatedApp, false);
}

void SaveManager::SaveCars() {
  // The index is the car number in the entry's name, so reordering availableCars would hand stored
  // unlocks to other cars.
  for (std::size_t car = 0; car < Globals::availableCars.size(); ++car) {
    SaveHelper::SaveBool(SaveConstants::carAvailName(static_cast<std::int32_t>(car)), Globals::availableCars[car]);
  }
}

void SaveManager::LoadCars() {
  for (std::size_t car = 0; car < Globals::availableCars.size(); ++car) {
    const std::string name = SaveConstants::carAvailName(static_cast<std::int32_t>(car));
    Globals::availableCars[car] = SaveHelper::LoadBool(name, false);
  }
}

void SaveManager::SaveSelectedCar() { SaveHelper::SaveInt(SaveConstants::selectedCar, Globals::selectedCar); }

void SaveManager::LoadSelectedCar() { Globals::selectedCar = SaveHelper::LoadInt(SaveConstants::selectedCar, 0); }

void SaveManager::AddMoney(std::int32_t money) {
  LoadMoney();
  // Widened to 64 bits before adding: 2147483000 + 1000 gives 2147484000, which the clamp brings
  // down to 2147483647. A negative amount subtracts, and the total may go below zero.
  const std::int64_t sum = std::int64_t{Globals::totalMoney} + money;
  Globals::totalMoney = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  SaveHelper::SaveInt(SaveConstants::totalMoney, Globals::totalMoney);
}

void SaveManager::LoadMoney() { Globals::totalMoney = SaveHelper::LoadInt(SaveConstants::totalMoney, 0); }

// Does not reload first, so it keeps a direct change to Globals::totalMoney; call it before the
// next AddMoney.
void SaveManager::SaveMoney() { SaveHelper::SaveInt(SaveConstants::totalMoney, Globals::totalMoney); }

void SaveManager::SaveWillAuthGoogle(bool will) { SaveHelper::SaveBool(SaveConstants::willAuthGoogle, will); }

bool SaveManager::LoadWillAuthGoogle() { return SaveHelper::LoadBool(SaveConstants::willAuthGoogle, true); }

void SaveManager::saveCarCustomColor(std::int32_t carID, Vector3 thumPos) {
  SaveHelper::SaveFloat(SaveConstants::thumbXName(carID), thumPos.x);
  SaveHelper::SaveFloat(SaveConstants::thumbYName(carID), thumPos.y);
}

Vector3 SaveManager::getCarCustomColor(std::int32_t carID) {
  return {SaveHelper::LoadFloat(SaveConstants::thumbXName(carID), noThumbPosition),
          SaveHelper::LoadFloat(SaveConstants::thumbYName(carID), noThumbPosition), 0.0f};
}

// Globals keeps its values, so a later save writes them back into the emptied store.
void SaveManager::ResetGameData() { SaveHelper::DeleteAllKeys(); }

void SaveManager::SaveAllGameData() { SaveHelper::WriteToDisc(); }

}  // namespace cd
