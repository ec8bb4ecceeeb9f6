#pragma once
// Keeps the background music's object (and so the music) alive across every scene.

#include "platform/engine.h"

namespace cd {

class MenuMusic : public Behaviour {
 public:
  void start() override { GameObject::dontDestroyOnLoad(gameObject()); }
};

}  // namespace cd
