#pragma once
// How the player steers in a race.

#include <cstdint>

namespace cd {

enum class ControlMode : std::int32_t {
  TILT = 0,
  TOUCH = 1,
};

}  // namespace cd
