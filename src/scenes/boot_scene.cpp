/*
 * Fills the boot scene with a splash label and three objects that carry the start-up behaviours:
 * the initializer, the menu music with its looping audio source, and the ad organizer.
 */
#include "flow/initializer.h"
#include "flow/menu_music.h"
#include "platform/audio.h"
#include "scenes/scene_builders.h"
#include "scenes/ui_builder.h"
#include "services/ad_organizer.h"

namespace cd::scenes {

void buildBoot() {
  label("Label_Splash", {}, {0.0f, 0.0f}, "CITY DRIFT", 72.0f);
  GameObject::create("Initializer").addComponent<Initializer>();

  GameObject music = GameObject::create("MenuMusic");
  music.addComponent<MenuMusic>();
  AudioSource& source = music.addComponent<AudioSource>();
  source.clip = "menu_music";
  source.loop = true;
  source.group = AudioGroup::Music;

  GameObject::create("AdOrganizer").addComponent<AdOrganizer>();
}

}  // namespace cd::scenes
