/*
 * Checks saving, loading and deleting values through SaveHelper against a store the tests can read
 * and damage. A save turns the value into text and stores it twice, under two differently
 * scrambled names with two differently scrambled values. A load yields the value when both copies
 * are present and agree, and the caller's default otherwise. The default is also returned when the
 * text does not parse as the requested type, so tests often pass a default that a successful load
 * could not give. Reaching the disk takes a separate WriteToDisc call.
 */
#include "state/save_helper.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "state/save_constants.h"
#include "state/string_encryptor.h"
#include "state_fixture.h"

namespace cd {
namespace {

using SaveHelperTest = test::StoreTest;

TEST_F(SaveHelperTest, EmptyStoreLoadsEveryDefault) {
  EXPECT_FALSE(SaveHelper::HasKey(SaveConstants::totalMoney));
  EXPECT_EQ(SaveHelper::LoadInt(SaveConstants::totalMoney, -3), -3);
  EXPECT_EQ(SaveHelper::LoadFloat(SaveConstants::sensitivity, 0.5f), 0.5f);
  EXPECT_TRUE(SaveHelper::LoadBool(SaveConstants::willAuthGoogle, true));
  EXPECT_EQ(SaveHelper::LoadString("anything", "fallback"), "fallback");
}

TEST_F(SaveHelperTest, AnEntryIsTwoScrambledCopies) {
  SaveHelper::SaveInt(SaveConstants::totalMoney, 100);
  ASSERT_EQ(physical().size(), 2U);
  const std::string name = SaveConstants::totalMoney;
  EXPECT_EQ(physical().at(StringEncryptor::EncryptStr(name)), StringEncryptor::EncryptStr("100"));
  EXPECT_EQ(physical().at(StringEncryptor::EncryptStrControl(name)), StringEncryptor::EncryptStrControl("100"));
  for (const auto& [key, value] : physical()) {
    // Scrambling spells each character with two symbols, so "100" takes six and the name doubles
    // in length, in both copies.
    EXPECT_EQ(key.size(), 2 * name.size());
    EXPECT_EQ(value.size(), 6U);
  }
  EXPECT_TRUE(SaveHelper::HasKey(name));
  EXPECT_EQ(SaveHelper::LoadInt(name, 0), 100);
}

TEST_F(SaveHelperTest, PrimaryCopyIsSetBeforeTheControlCopyAndNothingIsWrittenToDisk) {
  auto recording = std::make_unique<test::RecordingStore>();
  test::RecordingStore* raw = recording.get();
  // From here on the fixture's store, and so physical(), no longer sees the saves. The test reads
  // through raw, which had to be taken before the move emptied the unique_ptr.
  runtime.setStore(std::move(recording));
  SaveHelper::SaveBool(SaveConstants::hasRatedApp, true);
  const std::vector<std::string> expected = {StringEncryptor::EncryptStr(SaveConstants::hasRatedApp),
                                             StringEncryptor::EncryptStrControl(SaveConstants::hasRatedApp)};
  // Comparing the whole vector fixes the order of the two sets and also proves there was no third
  // one.
  EXPECT_EQ(raw->setKeys, expected);
  EXPECT_EQ(raw->diskWrites, 0);
  SaveHelper::WriteToDisc();
  EXPECT_EQ(raw->diskWrites, 1);
}

TEST_F(SaveHelperTest, DamagedCopiesLoadAsTheDefault) {
  const std::string name = SaveConstants::totalMoney;
  struct Damage {
    const char* what;
    std::function<void()> apply;
  };
  // Each case breaks the agreement of the two copies in one way. A control copy of "5" is well
  // formed but contradicts the primary's 4200, and the primary's own text is no valid control
  // value because the two copies are scrambled with different keys.
  const std::vector<Damage> damages = {
      {"control copy missing", [&] { eraseControl(name); }},
      {"primary copy missing", [&] { physical().erase(StringEncryptor::EncryptStr(name)); }},
      {"control copy changed", [&] { controlValue(name) = StringEncryptor::EncryptStrControl("5"); }},
      {"primary copy changed", [&] { primaryValue(name) = StringEncryptor::EncryptStr("999999"); }},
      {"control value copied from the primary", [&] { controlValue(name) = primaryValue(name); }},
      {"control value cut short", [&] { controlValue(name).pop_back(); }},
      {"control value edited by hand", [&] { controlValue(name)[0] = '='; }},
  };
  for (const Damage& damage : damages) {
    // Start from an empty store, so that no entry left by the previous kind of damage can affect
    // this one.
    physical().clear();
    SaveHelper::SaveInt(name, 4200);
    damage.apply();
    EXPECT_FALSE(SaveHelper::HasKey(name)) << damage.what;
    EXPECT_EQ(SaveHelper::LoadInt(name, 0), 0) << damage.what;
    EXPECT_EQ(SaveHelper::LoadString(name, "none"), "none") << damage.what;
    // Nothing is repaired until the next save rewrites both copies.
    EXPECT_FALSE(SaveHelper::HasKey(name)) << damage.what;
    SaveHelper::SaveInt(name, 77);
    EXPECT_EQ(SaveHelper::LoadInt(name, 0), 77) << damage.what;
  }
}

TEST_F(SaveHelperTest, TextOfAnotherTypeLoadsAsTheDefault) {
  SaveHelper::SaveInt("k", 1);
  // The text "1" is no boolean. Asking with both defaults shows that the result follows the
  // default and is not a converted number.
  EXPECT_TRUE(SaveHelper::LoadBool("k", true));
  EXPECT_FALSE(SaveHelper::LoadBool("k", false));
  SaveHelper::SaveBool("k", true);
  EXPECT_EQ(SaveHelper::LoadInt("k", -1), -1);
  EXPECT_EQ(SaveHelper::LoadFloat("k", -1.0f), -1.0f);
  SaveHelper::SaveFloat("k", 0.5f);
  EXPECT_EQ(SaveHelper::LoadInt("k", -1), -1);
  SaveHelper::SaveInt("k", 3);
  // Whole numbers are valid float text, so this direction works: "3" loads as 3.0f, while "0.5"
  // above does not load as an int.
  EXPECT_EQ(SaveHelper::LoadFloat("k", -1.0f), 3.0f);
}

TEST_F(SaveHelperTest, StoredTextParsesByTheTypeRules) {
  struct Case {
    std::string stored;
    std::int32_t asInt;
    bool asBool;
  };
  // White space around a value is ignored. 2147483648 is one above the largest 32-bit integer and
  // -2147483649 one below the smallest, so both give the default -1 and do not wrap round.
  const std::vector<Case> cases = {
      {" 42 ", 42, false},  {"\t-8\n", -8, false}, {"2147483648", -1, false}, {"-2147483649", -1, false},
      {" TRUE ", -1, true}, {"false", -1, false},  {"", -1, false},
  };
  for (const Case& c : cases) {
    SaveHelper::SaveString("k", c.stored);
    EXPECT_EQ(SaveHelper::LoadInt("k", -1), c.asInt) << "\"" << c.stored << "\"";
    EXPECT_EQ(SaveHelper::LoadBool("k", false), c.asBool) << "\"" << c.stored << "\"";
  }
}

TEST_F(SaveHelperTest, EmptyTextIsAPresentEntry) {
  SaveHelper::SaveString("k", "");
  EXPECT_TRUE(SaveHelper::HasKey("k"));
  // An empty value scrambles to an empty text, so presence must be judged by the entries
  // themselves and not by the length of what they hold.
  EXPECT_EQ(SaveHelper::LoadString("k", "default"), "");
}

TEST_F(SaveHelperTest, ValuesOfEveryTypeRoundTrip) {
  for (std::int32_t value :
       {0, 1, -1, 125, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
    SaveHelper::SaveInt("i", value);
    EXPECT_EQ(SaveHelper::LoadInt("i", 12345), value);
  }
  for (float value : {0.1f, 1e-7f, -0.0f, 3.4e38f, 999.0f, 0.5f, -12.5f, std::numeric_limits<float>::denorm_min()}) {
    SaveHelper::SaveFloat("f", value);
    // Bits are compared because == would accept 0.0f for -0.0f. The default 7.0f is not among the
    // values, so a failed load cannot pass.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(SaveHelper::LoadFloat("f", 7.0f)), std::bit_cast<std::uint32_t>(value))
        << value;
  }
  for (bool value : {true, false}) {
    SaveHelper::SaveBool("b", value);
    EXPECT_EQ(SaveHelper::LoadBool("b", !value), value);
  }
  SaveHelper::SaveString("s", "tab\there \"quoted\" =");
  EXPECT_EQ(SaveHelper::LoadString("s", ""), "tab\there \"quoted\" =");
}

TEST_F(SaveHelperTest, CarUnlockKeysDifferOnlyInTheirLastTwoSymbols) {
  const std::string car1 = SaveConstants::carAvailName(1);
  const std::string car2 = SaveConstants::carAvailName(2);
  for (const auto& scramble : {StringEncryptor::EncryptStr, StringEncryptor::EncryptStrControl}) {
    const std::string a = scramble(car1);
    const std::string b = scramble(car2);
    ASSERT_EQ(a.size(), b.size());
    // A character's two symbols depend on that character, its position and the key. Names that
    // share everything but the last character therefore share all but the last two symbols.
    const std::size_t common = a.size() - 2;
    EXPECT_EQ(a.substr(0, common), b.substr(0, common));
    EXPECT_NE(a.substr(common), b.substr(common));
  }
}

TEST_F(SaveHelperTest, DeleteAllKeysClearsTheWholeStore) {
  SaveHelper::SaveInt(SaveConstants::totalMoney, 5);
  // Set directly on the store under a plain name, so this entry shows that deletion is not limited
  // to what SaveHelper wrote.
  store->setString("foreign", "entry");
  SaveHelper::DeleteAllKeys();
  EXPECT_TRUE(physical().empty());
  EXPECT_EQ(SaveHelper::LoadInt(SaveConstants::totalMoney, 0), 0);
}

}  // namespace
}  // namespace cd
