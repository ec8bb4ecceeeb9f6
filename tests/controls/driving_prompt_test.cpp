/*
 * Checks the line of help text chosen for the player's controls by calling one static function
 * with a table of cases, no runtime needed. A controller comes before touch, and touch before the
 * keyboard, whose text is put together from the bound keys.
 */
#include "controls/driving_prompt.h"

#include <gtest/gtest.h>

namespace cd {
namespace {

// Indexed by DrivingAction: throttle, brake, left, right and so on. The prompt names them as
// throttle, left, brake, right, which is why W, S, A, D here reads WASD there.
constexpr std::array<Key, drivingActionCount> defaults{Key::W, Key::S, Key::A, Key::D, Key::Space, Key::C, Key::P};

TEST(DrivingPrompt, NamesTheControlsThePlayerHasInHand) {
  const std::string touchText = "DRIFT FOR POINTS";
  std::array<Key, drivingActionCount> letters = defaults;
  letters[static_cast<std::size_t>(DrivingAction::Throttle)] = Key::I;
  letters[static_cast<std::size_t>(DrivingAction::Left)] = Key::J;
  letters[static_cast<std::size_t>(DrivingAction::Brake)] = Key::K;
  letters[static_cast<std::size_t>(DrivingAction::Right)] = Key::L;
  letters[static_cast<std::size_t>(DrivingAction::Camera)] = Key::V;
  std::array<Key, drivingActionCount> mixed = defaults;
  // Throttle and handbrake swap keys, so a long key name lands among the driving keys and a single
  // letter on the handbrake.
  mixed[static_cast<std::size_t>(DrivingAction::Throttle)] = Key::Space;
  mixed[static_cast<std::size_t>(DrivingAction::Handbrake)] = Key::W;
  const std::string controller = "LEFT STICK TO STEER, TRIGGERS TO DRIVE, X FOR THE HANDBRAKE, Y FOR THE CAMERA";
  struct Case {
    bool touch, controller;
    // A reference, so the key arrays must outlive the table; they are locals or constants declared
    // before it.
    const std::array<Key, drivingActionCount>& keys;
    std::string prompt;
  };
  const Case cases[] = {
      {false, false, defaults, "ARROWS OR WASD TO DRIVE, SPACE FOR THE HANDBRAKE, C FOR THE CAMERA"},
      {false, false, letters, "ARROWS OR IJKL TO DRIVE, SPACE FOR THE HANDBRAKE, V FOR THE CAMERA"},
      // A key of more than one letter would run into the others.
      {false, false, mixed, "ARROWS OR SPACE/A/S/D TO DRIVE, W FOR THE HANDBRAKE, C FOR THE CAMERA"},
      {true, false, defaults, touchText},
      {false, true, defaults, controller},
      {true, true, defaults, controller},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DrivingPrompt::promptFor(c.touch, c.controller, c.keys, touchText), c.prompt);
  }
}

}  // namespace
}  // namespace cd
