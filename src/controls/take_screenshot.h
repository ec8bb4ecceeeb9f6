#pragma once
// F9 saves the screen as the next free "screenshot<N>.png" in the working folder.

#include <cstdint>

#include "platform/behaviour.h"

namespace cd {

/// Numbers start again at 1 with every instance and skip files that exist, so a shot never
/// overwrites an earlier one, from this run or another.
class TakeScreenshot : public Behaviour {
 public:
  void update() override;

 private:
  std::int32_t screenshotCount = 0;  // the number of the last name tried
};

}  // namespace cd
