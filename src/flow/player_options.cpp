/*
 * Applies each option to the live game state first and then saves what PlayerSettings reports as
 * in effect. Sliders and captions are refilled from that same live state, while the name is read
 * back through PlayerName. Two optional members carry the modes that update() serves: an action
 * waiting for its key, and a name being typed. Starting one ends the other, so at most one is set,
 * and closing the dialog clears both.
 */
#include "flow/player_options.h"

#include <utility>

#include "platform/audio.h"
#include "platform/render.h"
#include "state/globals.h"
#include "state/player_name.h"
#include "state/player_settings.h"

namespace cd {

namespace {

// Call it after a change has been applied, since it saves what is in effect at that moment.
void storeInEffect() { PlayerSettings::inEffect().save(); }

// A slider that is missing leaves its volume as it was.
float valueOf(const Ref<Slider>& slider, float otherwise) {
  const Slider* s = slider.get();
  return s ? s->value() : otherwise;
}

void setText(const Ref<Label>& label, const std::string& text) {
  if (Label* l = label.get()) l->text = text;
}

// Every key the game knows, for the one that goes down while a binding waits.
constexpr Key firstKey = Key::P;
constexpr Key lastKey = Key::Z;

}  // namespace

// The sliders are set without notifying: a notification from the first could run
// volumeSliderChanged while the other two still hold old positions, which would then be applied
// and saved.
void PlayerOptions::onEnable() {
  const AudioVolumes v = audioVolumes();
  if (Slider* s = masterVolumeSlider.get()) s->setValueWithoutNotify(v.master);
  if (Slider* s = musicVolumeSlider.get()) s->setValueWithoutNotify(v.music);
  if (Slider* s = effectsVolumeSlider.get()) s->setValueWithoutNotify(v.effects);
  setText(qualityLabel, PlayerSettings::qualityName(Graphics::quality()));
  setText(ghostsLabel, ghostsName(Globals::ghosts));
  showKeys();
  showName();
}

void PlayerOptions::onDisable() {
  awaited_.reset();
  endName();
}

void PlayerOptions::volumeSliderChanged() {
  const AudioVolumes was = audioVolumes();
  setAudioVolumes({valueOf(masterVolumeSlider, was.master), valueOf(musicVolumeSlider, was.music),
                   valueOf(effectsVolumeSlider, was.effects)});
  storeInEffect();
}

void PlayerOptions::qualityPressed() {
  const GraphicsQuality next = [] {
    switch (Graphics::quality()) {
      case GraphicsQuality::Auto: return GraphicsQuality::Low;
      case GraphicsQuality::Low: return GraphicsQuality::Medium;
      case GraphicsQuality::Medium: return GraphicsQuality::High;
      case GraphicsQuality::High: break;
    }
    return GraphicsQuality::Auto;
  }();
  Graphics::setQuality(next);
  setText(qualityLabel, PlayerSettings::qualityName(next));
  storeInEffect();
}

void PlayerOptions::ghostsPressed() {
  Globals::ghosts = !Globals::ghosts;
  setText(ghostsLabel, ghostsName(Globals::ghosts));
  storeInEffect();
}

// The order matters: showKeys wipes the prompt of an action already waiting, so the new prompt has
// to be written after it.
void PlayerOptions::keyPressed(DrivingAction action) {
  endName();
  showKeys();
  awaited_ = action;
  setText(keyLabels[static_cast<std::size_t>(action)], "PRESS A KEY");
}

void PlayerOptions::namePressed() {
  if (typed_) {
    endName();
    return;
  }
  awaited_.reset();
  showKeys();
  typed_ = std::string();
  showName();
}

// typed_ is emptied before showName, which then shows the stored name instead of the text being
// typed. "AB" followed by two spaces is passed on as "AB", and nothing typed as an empty name.
void PlayerOptions::endName() {
  if (!typed_) return;
  // Trailing spaces typed by the way are not the name's.
  std::string name = *std::exchange(typed_, std::nullopt);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  PlayerName::choose(name);
  showName();
}

void PlayerOptions::showName() {
  if (typed_) {
    setText(nameLabel, *typed_ + "_");
  } else {
    setText(nameLabel, PlayerName::load().value_or("NONE"));
  }
}

void PlayerOptions::update() {
  if (typed_) {
    for (int k = static_cast<int>(Key::A); k <= static_cast<int>(Key::Z); ++k) {
      // A letter that would take the name past PlayerName::longest is dropped; letters going down
      // in one frame are added in Key order.
      if (Input::getKeyDown(static_cast<Key>(k)) && typed_->size() < PlayerName::longest) {
        *typed_ += keyCaption(static_cast<Key>(k));
      }
    }
    // A name does not start with a space.
    if (Input::getKeyDown(Key::Space) && !typed_->empty() && typed_->size() < PlayerName::longest) *typed_ += ' ';
    showName();
    return;
  }
  if (!awaited_) return;
  if (Input::getKeyDown(Key::Escape)) {
    awaited_.reset();
    showKeys();
    return;
  }
  for (int k = static_cast<int>(firstKey); k <= static_cast<int>(lastKey); ++k) {
    const auto key = static_cast<Key>(k);
    if (key == Key::Escape || !Input::getKeyDown(key)) continue;
    const Ref<Label>& label = keyLabels[static_cast<std::size_t>(*awaited_)];
    // A refused key leaves awaited_ set, so the wait goes on and a key pressed in a later frame is
    // tried.
    if (!Input::bindKey(*awaited_, key)) {
      setText(label, "NOT " + keyCaption(key) + ": TRY ANOTHER");
      return;
    }
    awaited_.reset();
    showKeys();
    storeInEffect();
    return;
  }
}

void PlayerOptions::showKeys() {
  for (int i = 0; i < drivingActionCount; ++i) {
    setText(keyLabels[static_cast<std::size_t>(i)], keyCaption(Input::boundKey(static_cast<DrivingAction>(i))));
  }
}

void PlayerOptions::describe(FieldWriter& out) const {
  const AudioVolumes v = audioVolumes();
  out.number("masterVolume", v.master);
  out.number("musicVolume", v.music);
  out.number("effectsVolume", v.effects);
  out.text("quality", PlayerSettings::qualityName(Graphics::quality()));
  for (int i = 0; i < drivingActionCount; ++i) {
    const auto action = static_cast<DrivingAction>(i);
    out.text(PlayerSettings::keyEntry(action), nameOfKey(Input::boundKey(action)));
  }
}

}  // namespace cd
