#pragma once
// The drift as the player reads it on the race HUD: a panel, shown while points are pending,
// with the points, the slide angle and speed, the bank wait running out and the coins a bank
// would pay now; then a pop when the points bank and a red flash when a combo breaker takes
// them, each with its sound. It only reads the race manager.

#include <string>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "race/pending_watch.h"

namespace cd {

class GameManager;

class DriftFeedback : public Behaviour {
 public:
  static constexpr float popSeconds = 1.6f;    ///< the banked pop, grown, held and faded
  static constexpr float flashSeconds = 1.4f;  ///< the lost flash, blinking then fading

  // Set by the scene.
  Ref<GameManager> race;
  GameObject panel;
  Ref<Label> labelPoints;
  Ref<Label> labelAngle;
  Ref<Label> labelCoins;
  Ref<FillBar> bankTimer;
  /// Holds the banked and lost labels; shown while either is, and faded with them.
  Ref<Panel> notice;
  Ref<Label> labelBanked;
  Ref<Label> labelComboLost;
  Ref<AudioSource> sound;
  std::string bankedClip = "drift_banked";
  std::string lostClip = "combo_lost";

  void start() override;
  void update() override;
  void describe(FieldWriter& out) const override;

 private:
  void showPanel(const GameManager& race);
  void play(const std::string& clip);
  void animate(float dt);

  PendingWatch watch_;
  Ref<Rigidbody> body_;
  float clock_ = 0.0f;
  float poppedFor_ = popSeconds;
  float flashedFor_ = flashSeconds;
  float bankedFontSize_ = 0.0f;
};

}  // namespace cd
