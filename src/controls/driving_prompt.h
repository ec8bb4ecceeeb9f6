#pragma once
// The race's opening label names the controls the player has in hand: the scene's own words
// where a touch is known, the keys as bound on a desktop, the buttons of a game controller.

#include <array>
#include <string>

#include "platform/behaviour.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace cd {

class DrivingPrompt : public Behaviour {
 public:
  /// The keys' words run longer than the scene's; this keeps them on a wide screen.
  static constexpr float longTextSize = 26.0f;

  /// The label that slides in at the start; its text at start is what a touch player reads.
  Ref<Label> tutorial;

  /// The words for a player with a controller, else with a touch, else at the keys as bound.
  static std::string promptFor(bool touch, bool controller, const std::array<Key, drivingActionCount>& keys,
                               const std::string& touchText);

  void start() override;
  void update() override;
  void describe(FieldWriter& out) const override;

 private:
  struct Seen {
    bool touch = false;
    bool controller = false;
    std::array<Key, drivingActionCount> keys{};
    bool operator==(const Seen&) const = default;
  };
  static Seen now();
  void show(const Seen& seen);

  std::string touchText_;
  float touchTextSize_ = 0.0f;
  Seen shown_;
  bool started_ = false;
};

}  // namespace cd
