#pragma once
// Which parts of Globals outlive the process, and under which names. Callers decide when.

#include <cstdint>

#include "platform/math.h"

namespace cd {

class SaveManager {
 public:
  static void SaveSettings();
  static void LoadSettings();
  static void SaveCars();
  static void LoadCars();
  static void SaveSelectedCar();
  static void LoadSelectedCar();
  /// Reloads the purse first, so an unsaved change to Globals::totalMoney is lost, then saves
  /// the new total. The sum saturates at the 32-bit limits instead of overflowing.
  static void AddMoney(std::int32_t money);
  static void LoadMoney();
  static void SaveMoney();
  static void SaveWillAuthGoogle(bool will);
  static bool LoadWillAuthGoogle();
  /// Stores x and y of the paint picker's thumb; z is not stored.
  static void saveCarCustomColor(std::int32_t carID, Vector3 thumPos);
  /// (x, y, 0), each 999 when not stored.
  static Vector3 getCarCustomColor(std::int32_t carID);
  static void ResetGameData();
  static void SaveAllGameData();
};

}  // namespace cd
