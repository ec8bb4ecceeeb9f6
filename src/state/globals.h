#pragma once
// The game's process-wide state, kept across scene loads until the process ends.
// Only SaveManager copies it to and from the save store.

#include <array>
#include <cstdint>
#include <string>

#include "platform/math.h"
#include "state/control_mode.h"
#include "state/screen_manager.h"

namespace cd {

class Globals {
 public:
  static inline Color carColor = Color::grey();
  /// Index = car number; car 0 is usable whatever its element holds.
  static inline std::array<bool, 6> availableCars{};
  /// The scene that the "loader" scene opens next.
  static inline std::string sceneToLoad;
  static inline std::int32_t selectedCar = 0;
  static inline std::int32_t totalMoney = 0;
  static inline ControlMode controlMode = ControlMode::TILT;
  static inline float sensitivity = 0.0f;
  /// Created at first use, because it measures the screen of the engine that runs by then.
  static ScreenManager& screenManager();
  static inline bool appRated = false;
  /// Races show the ghost of their car's best race (an option, kept by PlayerSettings).
  static inline bool ghosts = true;

  static void goToAppPage();
  static void openMoreAppsPage();
  static void goToPromotedGame1();
  static void goToPromotedGame2();
  static void goToPromotedGame3();
  static void goToPromotedGame4();
};

}  // namespace cd
