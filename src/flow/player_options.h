#pragma once
// The options a desktop player expects, beside the control method and the sensitivity: the
// volumes, the graphics quality, the ghosts, the driving keys and the name on the online board. Every change is in
// effect at once and stored at once, so it holds at the next launch whether or not the dialog is left by BACK.

#include <array>
#include <optional>

#include "platform/behaviour.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace cd {

class PlayerOptions : public Behaviour {
 public:
  // Set by the scene.
  Ref<Slider> masterVolumeSlider;
  Ref<Slider> musicVolumeSlider;
  Ref<Slider> effectsVolumeSlider;
  Ref<Label> qualityLabel;
  Ref<Label> ghostsLabel;
  /// The caption of each action's key button, in DrivingAction's order.
  std::array<Ref<Label>, drivingActionCount> keyLabels;
  Ref<Label> nameLabel;

  /// The sliders and captions show what is in effect each time the dialog opens.
  void onEnable() override;
  /// Leaving the dialog gives up a wait (a key pressed later belongs to the menu) and ends the
  /// name being typed.
  void onDisable() override;
  /// While a key is awaited, the first key that goes down is bound (Escape gives up); while a
  /// name is typed, each letter and Space goes on its end.
  void update() override;
  void describe(FieldWriter& out) const override;

  void volumeSliderChanged();
  /// Auto, Low, Medium, High, round again.
  void qualityPressed();
  /// Ghosts on, off, on again.
  void ghostsPressed();
  static const char* ghostsName(bool on) { return on ? "ON" : "OFF"; }
  /// The next key that goes down drives the action.
  void keyPressed(DrivingAction action);

  /// The first press starts a name afresh, to be typed; the next keeps it when it is a name.
  void namePressed();

  std::optional<DrivingAction> awaited() const { return awaited_; }
  bool typingName() const { return typed_.has_value(); }

 private:
  void showKeys();
  void showName();
  void endName();
  std::optional<DrivingAction> awaited_;
  std::optional<std::string> typed_;
};

}  // namespace cd
