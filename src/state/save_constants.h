#pragma once
// Logical names of the saved entries. Only their scrambled forms reach the store.

#include <cstdint>
#include <string>
#include <vector>

namespace cd {

class SaveConstants {
 public:
  static constexpr const char* sensitivity = "ybnoomqq28";
  static constexpr const char* controlMode = "dsbbbfd425";
  static constexpr const char* totalMoney = "bbbfdt5445";
  static constexpr const char* willAuthGoogle = "hbuuu4441j";
  static constexpr const char* hasRatedApp = "hbugu4441b";
  /// Followed by the car number in decimal.
  static constexpr const char* carAvail = "vbtg43663q";
  static constexpr const char* selectedCar = "xccvnnnnnn";

  /// The unlock entry of a car: carAvail + the car number.
  static std::string carAvailName(std::int32_t carNumber);
  /// The paint entries of a car: the car id + "thumbx" / "thumby".
  static std::string thumbXName(std::int32_t carID);
  static std::string thumbYName(std::int32_t carID);

  /// Every logical name the game writes: the scalars, then the six unlocks, then the paint
  /// positions of cars 0 to 5.
  static std::vector<std::string> knownNames();
};

}  // namespace cd
