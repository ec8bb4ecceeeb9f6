/*
 * Checks that describeSave turns a best score stored in two encrypted forms into one readable
 * entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/save_command.h"
#include "race/personal_best.h"
#include "state/string_encryptor.h"

namespace cd::test {
namespace {

TEST(SaveShowBestTest, TheStoredBestIsShownUnderItsNameAndNotCountedAsUnknown) {
  const std::string name = PersonalBest::bestScore;
  // Both forms of the name must fold into a single entry with the plain value, which leaves only
  // the stray pair to count as unknown.
  const std::vector<std::pair<std::string, std::string>> physical{
      {StringEncryptor::EncryptStr(name), StringEncryptor::EncryptStr("2200")},
      {StringEncryptor::EncryptStrControl(name), StringEncryptor::EncryptStrControl("2200")},
      {"stray", "x"},
  };
  const app::SaveReport report = app::describeSave(physical);
  ASSERT_EQ(report.entries.size(), 1u);
  EXPECT_EQ(report.entries[0].name, name);
  EXPECT_EQ(report.entries[0].value, "2200");
  EXPECT_TRUE(report.entries[0].ok);
  EXPECT_EQ(report.unknown, 1);
}

}  // namespace
}  // namespace cd::test
