#pragma once
// What each car costs in the garage, for scenes that tell the player how far off a car is.

#include <cstdint>
#include <vector>

namespace cd::scenes::garage {

/// Coins, by car number.
std::vector<std::int32_t> carPrices();

}  // namespace cd::scenes::garage
