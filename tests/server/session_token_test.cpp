/*
 * Draws session tokens and checks their form, that they do not repeat, and that each matches the
 * digest made from it but not a changed one.
 */
#include "server/session_token.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace cd::server {
namespace {

TEST(SessionToken, IsRandomAndKeptOnlyAsItsDigest) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const auto token = newToken();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->size(), 64u);
    EXPECT_EQ(token->find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE(seen.insert(*token).second) << "a token came twice";
    const std::string digest = tokenDigest(*token);
    EXPECT_NE(digest, *token);
    EXPECT_TRUE(tokenMatches(*token, digest));
  }
}

TEST(SessionToken, MatchesOnlyItsOwnDigest) {
  const std::string token = newToken().value_or("");
  const std::string digest = tokenDigest(token);
  std::string other = token;
  // Swaps the last digit for another valid one, so the two tokens differ in a single character and
  // still have the same form.
  other.back() = other.back() == '0' ? '1' : '0';
  EXPECT_FALSE(tokenMatches(other, digest));
  EXPECT_FALSE(tokenMatches("", digest));
  // A digest one character short must not match, even though the rest agrees.
  EXPECT_FALSE(tokenMatches(token, digest.substr(1)));
  EXPECT_FALSE(tokenMatches(token, token));  // the token itself is not what is kept
}

}  // namespace
}  // namespace cd::server
