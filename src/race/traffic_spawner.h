#pragma once
// A spawn point in the city that puts one traffic car of a random model on the road.

#include <string>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace cd {

class TrafficSpawner : public Behaviour {
 public:
  static constexpr int modelCount = 12;

  /// "x", "-x", "z" or "-z"; anything else heads along +x.
  std::string direction;

  /// Yaw in degrees about the vertical axis for a heading; exact, case-sensitive match.
  static float yawFor(const std::string& direction);

  void start() override;
  /// Does nothing: a spawn point creates its car only when its scene starts.
  void instantiate() {}

  void describe(FieldWriter& out) const override;
};

}  // namespace cd
