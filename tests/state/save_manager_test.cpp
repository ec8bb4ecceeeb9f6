/*
 * Follows game state between the Globals fields and the stored entries through SaveManager. Save
 * calls copy the current fields out, load calls overwrite the fields from the store, and a missing
 * or damaged entry loads as its default. Round-trip tests therefore save, change the fields to
 * something else and load, so that a stale field cannot pass for a loaded one. Literal entry names
 * check the stored layout separately from the named constants.
 */
#include "state/save_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "state/globals.h"
#include "state/save_constants.h"
#include "state/save_helper.h"
#include "state/string_encryptor.h"
#include "state_fixture.h"

namespace cd {
namespace {

using SaveManagerTest = test::StoreTest;

constexpr std::int32_t maxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t minInt = std::numeric_limits<std::int32_t>::min();

TEST_F(SaveManagerTest, FreshInstallLoadsTheDefaults) {
  // Non-default values go in first, so the checks below prove that loading overwrites these fields
  // even when nothing is stored.
  Globals::availableCars.fill(true);
  Globals::totalMoney = 77;
  Globals::selectedCar = 4;
  SaveManager::LoadSettings();
  SaveManager::LoadCars();
  SaveManager::LoadMoney();
  SaveManager::LoadSelectedCar();
  EXPECT_EQ(Globals::sensitivity, 0.5f);
  EXPECT_EQ(Globals::controlMode, ControlMode::TOUCH);
  EXPECT_FALSE(Globals::appRated);
  EXPECT_TRUE(std::none_of(Globals::availableCars.begin(), Globals::availableCars.end(), [](bool b) { return b; }));
  EXPECT_EQ(Globals::totalMoney, 0);
  EXPECT_EQ(Globals::selectedCar, 0);
  EXPECT_TRUE(SaveManager::LoadWillAuthGoogle());
  for (std::int32_t car = 0; car < 6; ++car) EXPECT_EQ(SaveManager::getCarCustomColor(car), (Vector3{999, 999, 0}));
  EXPECT_TRUE(physical().empty()) << "loading must not write";
}

TEST_F(SaveManagerTest, SettingsAreStoredUnderTheirFixedNames) {
  Globals::sensitivity = 0.3f;
  Globals::controlMode = ControlMode::TILT;
  Globals::appRated = true;
  SaveManager::SaveSettings();
  // Names as earlier releases wrote them, so existing saves keep loading.
  EXPECT_EQ(SaveHelper::LoadFloat("ybnoomqq28", -1.0f), 0.3f);
  EXPECT_EQ(SaveHelper::LoadInt("dsbbbfd425", -1), 0);
  EXPECT_TRUE(SaveHelper::LoadBool("hbugu4441b", false));
  // Three settings with two copies each make six entries.
  EXPECT_EQ(physical().size(), 6U);

  Globals::sensitivity = 0.0f;
  Globals::controlMode = ControlMode::TOUCH;
  Globals::appRated = false;
  SaveManager::LoadSettings();
  EXPECT_EQ(Globals::sensitivity, 0.3f);
  EXPECT_EQ(Globals::controlMode, ControlMode::TILT);
  EXPECT_TRUE(Globals::appRated);
}

TEST_F(SaveManagerTest, UnknownControlModeNumberIsKept) {
  SaveHelper::SaveInt(SaveConstants::controlMode, 7);
  SaveManager::LoadSettings();
  // The stored 7 passes into the enum unchanged, so a reader of controlMode can meet a number that
  // has no named mode.
  EXPECT_EQ(static_cast<std::int32_t>(Globals::controlMode), 7);
}

TEST_F(SaveManagerTest, SaveCarsWritesSixEntriesTwelvePhysical) {
  Globals::availableCars = {true, false, true, false, false, true};
  SaveManager::SaveCars();
  EXPECT_EQ(physical().size(), 12U);
  for (std::int32_t car = 0; car < 6; ++car) {
    const std::string name = "vbtg43663q" + std::to_string(car);
    EXPECT_TRUE(SaveHelper::HasKey(name)) << name;
    // Passing the opposite as default makes a failed load visible for locked cars as well as
    // unlocked ones.
    EXPECT_EQ(SaveHelper::LoadBool(name, !Globals::availableCars[static_cast<std::size_t>(car)]),
              Globals::availableCars[static_cast<std::size_t>(car)])
        << name;
  }
}

TEST_F(SaveManagerTest, DamagedUnlockLocksOnlyThatCar) {
  Globals::availableCars.fill(true);
  SaveManager::SaveCars();
  // Car 3 gets a control copy that decodes well but contradicts the stored "True", and car 5 loses
  // its control copy. Either way the unlock loads as false while the other four stay true.
  controlValue(SaveConstants::carAvailName(3)) = StringEncryptor::EncryptStrControl("False");
  eraseControl(SaveConstants::carAvailName(5));
  SaveManager::LoadCars();
  const std::array<bool, 6> expected = {true, true, true, false, true, false};
  EXPECT_EQ(Globals::availableCars, expected);
}

// AddMoney reads the stored total, adds the amount, keeps the sum within 32 bits and writes it to
// both the field and the store. The earlier value of Globals::totalMoney is ignored: with 100
// stored and 90 in the field, adding 25 gives 125, not 115.
TEST_F(SaveManagerTest, AddMoneyStartsFromTheStoredPurse) {
  struct Case {
    const char* what;
    std::optional<std::int32_t> stored;
    std::int32_t unsaved;
    std::int32_t add;
    std::int32_t expected;
  };
  // The sums maxInt - 10 + 25 and minInt + 5 - 10 leave the range by 15 and 5, so a plain 32-bit
  // addition would not do: signed overflow is undefined.
  const std::vector<Case> cases = {
      {"unsaved change is lost", 100, 90, 25, 125},
      {"negative amount subtracts", 100, 90, -30, 70},
      {"total may go below zero", 100, 0, -150, -50},
      {"fresh install starts from zero", std::nullopt, 50, 30, 30},
      {"saturates at the top", maxInt - 10, 0, 25, maxInt},
      {"saturates at the bottom", minInt + 5, 0, -10, minInt},
      {"largest amount on the largest purse", maxInt, 0, maxInt, maxInt},
      {"smallest amount on the smallest purse", minInt, 0, minInt, minInt},
  };
  for (const Case& c : cases) {
    physical().clear();
    // A case without a stored value leaves the store empty, so the sum is 0 + 30 = 30 although the
    // field held 50.
    if (c.stored) SaveHelper::SaveInt(SaveConstants::totalMoney, *c.stored);
    Globals::totalMoney = c.unsaved;
    SaveManager::AddMoney(c.add);
    EXPECT_EQ(Globals::totalMoney, c.expected) << c.what;
    EXPECT_EQ(SaveHelper::LoadInt("bbbfdt5445", 0), c.expected) << c.what;
  }
}

TEST_F(SaveManagerTest, AddMoneyOnADamagedPurseStartsFromZero) {
  SaveHelper::SaveInt(SaveConstants::totalMoney, 100);
  eraseControl(SaveConstants::totalMoney);
  Globals::totalMoney = 500;
  // One missing copy voids the stored 100, and the 500 in the field does not count either, so the
  // sum is 0 + 10. Saving it restores both copies.
  SaveManager::AddMoney(10);
  EXPECT_EQ(Globals::totalMoney, 10);
  EXPECT_EQ(SaveHelper::LoadInt(SaveConstants::totalMoney, 0), 10);
}

TEST_F(SaveManagerTest, MoneySelectedCarAndSignInFlagRoundTrip) {
  Globals::totalMoney = 2500;
  SaveManager::SaveMoney();
  Globals::selectedCar = 5;
  SaveManager::SaveSelectedCar();
  SaveManager::SaveWillAuthGoogle(false);
  Globals::totalMoney = 0;
  Globals::selectedCar = 0;
  SaveManager::LoadMoney();
  SaveManager::LoadSelectedCar();
  EXPECT_EQ(Globals::totalMoney, 2500);
  EXPECT_EQ(Globals::selectedCar, 5);
  EXPECT_FALSE(SaveManager::LoadWillAuthGoogle());
  EXPECT_EQ(SaveHelper::LoadInt("xccvnnnnnn", -1), 5);
  EXPECT_FALSE(SaveHelper::LoadBool("hbuuu4441j", true));
}

TEST_F(SaveManagerTest, CarPaintKeepsXAndYOnly) {
  // Paint is two float entries, named by the car number followed by thumbx or thumby, so the 7 in
  // z is dropped and reads back as 0. Two entries with two copies each give the four counted
  // below.
  SaveManager::saveCarCustomColor(3, {12.5f, -40.0f, 7.0f});
  EXPECT_EQ(SaveManager::getCarCustomColor(3), (Vector3{12.5f, -40.0f, 0.0f}));
  EXPECT_EQ(SaveHelper::LoadFloat("3thumbx", 0.0f), 12.5f);
  EXPECT_EQ(SaveHelper::LoadFloat("3thumby", 0.0f), -40.0f);
  EXPECT_EQ(physical().size(), 4U);
  EXPECT_EQ(SaveManager::getCarCustomColor(2), (Vector3{999, 999, 0}));
}

TEST_F(SaveManagerTest, ResetDeletesEverythingAndSaveAllWritesToDisk) {
  auto recording = std::make_unique<test::RecordingStore>();
  test::RecordingStore* raw = recording.get();
  runtime.setStore(std::move(recording));
  Globals::totalMoney = 40;
  SaveManager::SaveMoney();
  SaveManager::SaveAllGameData();
  EXPECT_EQ(raw->diskWrites, 1);
  SaveManager::ResetGameData();
  EXPECT_TRUE(raw->entries.empty());
  SaveManager::LoadMoney();
  EXPECT_EQ(Globals::totalMoney, 0);
}

TEST_F(SaveManagerTest, KnownNamesCoverEverythingTheGameWrites) {
  const std::vector<std::string> names = SaveConstants::knownNames();
  const std::set<std::string> unique(names.begin(), names.end());
  // Three settings, six unlocks, the selected car, the money, the sign-in flag and twelve paint
  // entries, x and y for six cars, make 24 names.
  EXPECT_EQ(names.size(), 24U);
  EXPECT_EQ(unique.size(), names.size());

  SaveManager::SaveSettings();
  SaveManager::SaveCars();
  SaveManager::SaveSelectedCar();
  SaveManager::SaveMoney();
  SaveManager::SaveWillAuthGoogle(true);
  for (std::int32_t car = 0; car < 6; ++car) SaveManager::saveCarCustomColor(car, {1, 2, 3});
  std::set<std::string> physicalKeys;
  for (const std::string& name : names) {
    physicalKeys.insert(StringEncryptor::EncryptStr(name));
    physicalKeys.insert(StringEncryptor::EncryptStrControl(name));
  }
  // physicalKeys holds at most 48 keys. If 48 entries exist and each is found there, no known name
  // was left unwritten and nothing was written that knownNames omits.
  EXPECT_EQ(physical().size(), 2 * names.size());
  for (const auto& entry : physical()) {
    EXPECT_TRUE(physicalKeys.contains(entry.first)) << StringEncryptor::DecryptStr(entry.first);
  }
}

}  // namespace
}  // namespace cd
