#pragma once
// The loader scene's behaviour: opens the scene named by Globals::sceneToLoad.

#include "platform/engine.h"

namespace cd {

class Loader : public Behaviour {
 public:
  void start() override;
};

}  // namespace cd
