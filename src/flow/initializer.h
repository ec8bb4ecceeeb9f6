#pragma once
// The start-up object of the first scene: loads the settings, starts the video services
// and shows the menu 2.5 s later. Its object lives for the whole launch and hosts the
// rewarded video's reload waits.

#include "platform/engine.h"

namespace cd {

class Initializer : public Behaviour {
 public:
  void awake() override;
  void start() override;

 private:
  Routine waitAndLoadMenu();
};

}  // namespace cd
