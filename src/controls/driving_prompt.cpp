/*
 * Words the opening label from a snapshot of what the player has in hand: touch, controller and
 * bound keys. Each frame takes a new snapshot and compares it with the one last shown. If there is
 * no label at start, update() does nothing from then on.
 */
#include "controls/driving_prompt.h"

namespace cd {

namespace {

std::string captionOf(const std::array<Key, drivingActionCount>& keys, DrivingAction action) {
  return keyCaption(keys[static_cast<std::size_t>(action)]);
}

}  // namespace

std::string DrivingPrompt::promptFor(bool touch, bool controller, const std::array<Key, drivingActionCount>& keys,
                                     const std::string& touchText) {
  if (controller) return "LEFT STICK TO STEER, TRIGGERS TO DRIVE, X FOR THE HANDBRAKE, Y FOR THE CAMERA";
  if (touch) return touchText;
  // Read as a word where every key is a letter (WASD), else one key after another.
  const DrivingAction drive[] = {DrivingAction::Throttle, DrivingAction::Left, DrivingAction::Brake,
                                 DrivingAction::Right};
  std::string driveKeys;
  bool letters = true;
  // One longer caption puts slashes between all four: W, A, S and D read WASD, but with UP for the
  // throttle it would be UP/A/S/D.
  for (DrivingAction a : drive) letters = letters && captionOf(keys, a).size() == 1;
  for (DrivingAction a : drive) {
    if (!letters && !driveKeys.empty()) driveKeys += "/";
    driveKeys += captionOf(keys, a);
  }
  return "ARROWS OR " + driveKeys + " TO DRIVE, " + captionOf(keys, DrivingAction::Handbrake) + " FOR THE HANDBRAKE, " +
         captionOf(keys, DrivingAction::Camera) + " FOR THE CAMERA";
}

DrivingPrompt::Seen DrivingPrompt::now() {
  Seen seen;
  seen.touch = Input::touchKnown();
  seen.controller = Input::controllerKnown();
  for (int i = 0; i < drivingActionCount; ++i) {
    // Indexed by the action's value, as captionOf() reads it back, so the actions must count up
    // from 0 without gaps.
    seen.keys[static_cast<std::size_t>(i)] = Input::boundKey(static_cast<DrivingAction>(i));
  }
  return seen;
}

void DrivingPrompt::start() {
  Label* label = tutorial.get();
  if (!label) return;
  // Saved before show() overwrites them, since the scene's text and size are needed again whenever
  // a touch becomes known.
  touchText_ = label->text;
  touchTextSize_ = label->fontSize;
  started_ = true;
  show(now());
}

// Words change only when what the player has in hand does, so a steady frame builds no text.
void DrivingPrompt::update() {
  if (!started_) return;
  const Seen seen = now();
  if (!(seen == shown_)) show(seen);
}

void DrivingPrompt::show(const Seen& seen) {
  Label* label = tutorial.get();
  if (!label) return;
  // Set only once the label is there; while it is missing the difference stays, and update() tries
  // again each frame.
  shown_ = seen;
  label->text = promptFor(seen.touch, seen.controller, seen.keys, touchText_);
  // A controller wins over a touch here as in promptFor(), so the scene's size goes only with the
  // scene's words.
  label->fontSize = seen.touch && !seen.controller ? touchTextSize_ : longTextSize;
}

void DrivingPrompt::describe(FieldWriter& out) const {
  out.boolean("touch", shown_.touch);
  out.boolean("controller", shown_.controller);
}

}  // namespace cd
