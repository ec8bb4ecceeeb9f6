#pragma once
// Pumps the ad wrapper every frame, from start-up to the end of the run.

#include "platform/engine.h"

namespace cd {

class AdOrganizer : public Behaviour {
 public:
  void start() override;
  void update() override;
};

}  // namespace cd
