/*
 * Checks the rules for values that reach the server as text: ids, tokens, player names, board
 * names and counts. The cases sit mostly on either side of a limit, so that a rule loosened or
 * tightened by one shows up.
 */
#include "server/api_values.h"

#include <gtest/gtest.h>

#include <string>

namespace cd::server {
namespace {

TEST(ApiValues, IdsAndTokensAreLowercaseHexOfTheirLength) {
  const std::string id(32, 'a');
  EXPECT_TRUE(isId("0123456789abcdef0123456789abcdef"));
  // One character too many, one too few, an uppercase digit, the letter after f, and the slash,
  // which comes just before 0 in ASCII.
  for (const std::string& bad : {id + "0", id.substr(1), std::string(31, 'a') + "A", std::string(31, 'a') + "g",
                                 std::string(31, 'a') + "/", std::string()}) {
    EXPECT_FALSE(isId(bad)) << bad;
  }
  EXPECT_TRUE(isToken(std::string(64, 'f')));
  EXPECT_FALSE(isToken(id));
  EXPECT_FALSE(isToken(std::string(63, 'f') + " "));
}

TEST(ApiValues, ANameIsOneToSixteenPrintableCharactersWithoutOuterSpaces) {
  // The allowed range ends at the tilde, 0x7e: 0x7f is refused, and so are the two bytes above it
  // that spell an accented letter in UTF-8.
  const std::pair<std::string, bool> cases[] = {
      {"a", true},
      {"Drift King 99", true},
      {"~!@#$%^&*()_+{}|", true},
      {std::string(16, 'x'), true},
      {std::string(17, 'x'), false},
      {"", false},
      {" lead", false},
      {"trail ", false},
      {" ", false},
      {"tab\there", false},
      {"new\nline", false},
      {"del\x7f", false},
      {"caf\xc3\xa9", false},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(isPlayerName(name), valid) << name;
}

TEST(ApiValues, BoardsAreAllAndTheSixCars) {
  for (const char* board : {"all", "car0", "car5"}) EXPECT_TRUE(isBoardName(board)) << board;
  for (const char* board : {"car6", "car", "car00", "All", "", "car-1", "cars"})
    EXPECT_FALSE(isBoardName(board)) << board;
  EXPECT_EQ(carBoard(3), "car3");
}

TEST(ApiValues, ACountIsAWholeNumberInItsRange) {
  const std::string one = "1", hundred = "100", zero = "0", over = "101", minus = "-1", half = "2.5", blank,
                    long_ = "0010", huge = "99999999999999999999";
  // A missing parameter gives the default, whereas one that is present but wrong is refused and
  // does not fall back.
  EXPECT_EQ(countParameter(nullptr, 10, 1, 100), 10);
  EXPECT_EQ(countParameter(&one, 10, 1, 100), 1);
  EXPECT_EQ(countParameter(&hundred, 10, 1, 100), 100);
  EXPECT_EQ(countParameter(&zero, 5, 0, 50), 0);
  for (const std::string* bad : {&zero, &over, &minus, &half, &blank, &long_, &huge}) {
    EXPECT_FALSE(countParameter(bad, 10, 1, 100)) << *bad;
  }
}

}  // namespace
}  // namespace cd::server
