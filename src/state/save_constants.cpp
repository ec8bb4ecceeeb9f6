/*
 * Forms the per-car save names and lists them together with the fixed ones.
 */
#include "state/save_constants.h"

#include "state/globals.h"

namespace cd {

std::string SaveConstants::carAvailName(std::int32_t carNumber) { return carAvail + std::to_string(carNumber); }

// The number comes first here, unlike in carAvailName: car 3 gives "3thumbx".
std::string SaveConstants::thumbXName(std::int32_t carID) { return std::to_string(carID) + "thumbx"; }

std::string SaveConstants::thumbYName(std::int32_t carID) { return std::to_string(carID) + "thumby"; }

std::vector<std::string> SaveConstants::knownNames() {
  std::vector<std::string> names{sensitivity, controlMode, totalMoney, willAuthGoogle, hasRatedApp, selectedCar};
  // Taken from the array, so more cars bring more names. With 6 cars the list has 6 fixed names, 6
  // for availability and 12 for thumbs, 24 in all.
  const auto cars = static_cast<std::int32_t>(Globals::availableCars.size());
  for (std::int32_t car = 0; car < cars; ++car) names.push_back(carAvailName(car));
  for (std::int32_t car = 0; car < cars; ++car) {
    names.push_back(thumbXName(car));
    names.push_back(thumbYName(car));
  }
  return names;
}

}  // namespace cd
