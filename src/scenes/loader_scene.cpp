/*
 * Sets up the loading screen: one centred label and an object running Loader.
 */
#include "flow/loader.h"
#include "scenes/scene_builders.h"
#include "scenes/ui_builder.h"

namespace cd::scenes {

void buildLoader() {
  label("Label_Loading", {}, {0.0f, 0.0f}, "LOADING...", 48.0f);
  GameObject::create("Loader").addComponent<Loader>();
}

}  // namespace cd::scenes
