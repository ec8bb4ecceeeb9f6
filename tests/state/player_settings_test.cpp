/*
 * Follows the player's settings into the store and back, through damaged entries, and into the
 * running audio, graphics and input. What is stored is judged by load(), what is in use by
 * inEffect(), each compared with the values put in. The tests that save fill every group, volumes,
 * quality and keys, so a loss in one of them shows.
 */
#include "state/player_settings.h"

#include <gtest/gtest.h>

#include "engine/input/state.h"
#include "state/save_helper.h"
#include "state_fixture.h"

namespace cd::test {
namespace {

class PlayerSettingsTest : public StoreTest {
 protected:
  // The volumes and the quality are the launch's, not the test's: each test leaves them as found.
  void TearDown() override {
    setAudioVolumes({});
    Graphics::setQuality(GraphicsQuality::Auto);
  }
};

TEST_F(PlayerSettingsTest, WhatIsSavedLoadsBackAndNothingStoredLoadsTheDefaults) {
  const PlayerSettings fresh = PlayerSettings::load();
  EXPECT_FLOAT_EQ(fresh.volumes.master, 1.0f);
  EXPECT_FLOAT_EQ(fresh.volumes.music, 1.0f);
  EXPECT_FLOAT_EQ(fresh.volumes.effects, 1.0f);
  EXPECT_EQ(fresh.quality, GraphicsQuality::Auto);
  EXPECT_EQ(fresh.keys, PlayerSettings::defaultKeys);

  PlayerSettings s;
  // A music volume of zero is a real choice and must come back as 0, not be taken for a missing
  // entry and replaced by 1.
  s.volumes = {0.25f, 0.0f, 0.75f};
  s.quality = GraphicsQuality::Low;
  // None of these keys is among the defaults, so a key that failed to save or load would stand
  // out.
  s.keys = {Key::I, Key::K, Key::J, Key::L, Key::LeftAlt, Key::V, Key::O};
  s.save();
  const PlayerSettings back = PlayerSettings::load();
  EXPECT_FLOAT_EQ(back.volumes.master, 0.25f);
  EXPECT_FLOAT_EQ(back.volumes.music, 0.0f);
  EXPECT_FLOAT_EQ(back.volumes.effects, 0.75f);
  EXPECT_EQ(back.quality, GraphicsQuality::Low);
  EXPECT_EQ(back.keys, s.keys);
}

TEST_F(PlayerSettingsTest, ADamagedEntryLoadsAsItsDefaultAndSpoilsNoOther) {
  PlayerSettings s;
  s.volumes = {0.5f, 0.5f, 0.5f};
  s.quality = GraphicsQuality::High;
  s.keys[static_cast<std::size_t>(DrivingAction::Camera)] = Key::V;
  // Whole, valid settings are stored first and single entries spoiled afterwards, so the untouched
  // effects volume and camera key can be seen to survive.
  s.save();
  SaveHelper::SaveFloat("masterVolume", 3.0f);     // past the end: the nearer end
  SaveHelper::SaveFloat("musicVolume", -1.0f);     // before the start
  SaveHelper::SaveInt("graphicsQuality", 9);       // no such level
  SaveHelper::SaveString("keyThrottle", "Enter");  // no such key
  eraseControl("keyBrake");                        // half an entry
  const PlayerSettings back = PlayerSettings::load();
  EXPECT_FLOAT_EQ(back.volumes.master, 1.0f);
  // The music volume shows that a number out of range is clamped and not reset: -1 becomes 0,
  // while the default is 1. For the master volume both would give 1.
  EXPECT_FLOAT_EQ(back.volumes.music, 0.0f);
  EXPECT_FLOAT_EQ(back.volumes.effects, 0.5f);
  // A level has no nearer end to go to, so 9 loads as Auto, not as the High saved before it.
  EXPECT_EQ(back.quality, GraphicsQuality::Auto);
  EXPECT_EQ(back.keys[static_cast<std::size_t>(DrivingAction::Throttle)], Key::W);
  EXPECT_EQ(back.keys[static_cast<std::size_t>(DrivingAction::Brake)], Key::S);
  EXPECT_EQ(back.keys[static_cast<std::size_t>(DrivingAction::Camera)], Key::V);
}

TEST_F(PlayerSettingsTest, AppliedTheyAreWhatTheAudioThePictureAndTheInputUse) {
  engine::InputState input;
  // From bindings already moved about, a permutation of the defaults lands whole.
  ASSERT_TRUE(Input::bindKey(DrivingAction::Handbrake, Key::W));
  PlayerSettings s;
  s.volumes = {0.2f, 0.4f, 0.6f};
  s.quality = GraphicsQuality::Medium;
  // W is held by the handbrake at this point, and apply() meets other keys still in use by other
  // actions. The outcome must not depend on the order in which they are freed.
  s.keys = {Key::S, Key::W, Key::D, Key::A, Key::C, Key::Space, Key::P};
  s.apply();
  // Nothing is saved in this test, so matching values show that apply() itself reached the audio,
  // the graphics and the input.
  const PlayerSettings now = PlayerSettings::inEffect();
  EXPECT_FLOAT_EQ(now.volumes.master, 0.2f);
  EXPECT_FLOAT_EQ(now.volumes.music, 0.4f);
  EXPECT_FLOAT_EQ(now.volumes.effects, 0.6f);
  EXPECT_EQ(now.quality, GraphicsQuality::Medium);
  EXPECT_EQ(now.keys, s.keys);
}

}  // namespace
}  // namespace cd::test
