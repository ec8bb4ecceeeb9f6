/*
 * Checks how the store registers players, finds them by token and names them. registerPlayer()
 * hands out an id and a token; playerOfToken() leads from the token back to the id, while the
 * sessions table keeps only the token's digest. Names are seen through bests(), so that test needs
 * an accepted run first.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/store_fixture.h"
#include "server/session_token.h"

namespace cd::server::test {
namespace {

using PlayerStore = StoreTest;

TEST_F(PlayerStore, ATokenFindsItsPlayerAndNothingElseFindsAnyone) {
  std::string error;
  const auto session = store_->registerPlayer(error);
  ASSERT_TRUE(session) << error;
  const auto other = store_->registerPlayer(error);
  ASSERT_TRUE(other) << error;
  EXPECT_EQ(session->player.size(), 32u);
  EXPECT_EQ(session->token.size(), 64u);
  EXPECT_NE(session->player, other->player);
  EXPECT_NE(session->token, other->token);
  EXPECT_EQ(store_->playerOfToken(session->token), session->player);
  EXPECT_EQ(store_->playerOfToken(other->token), other->player);

  std::string changed = session->token;
  // Swaps one character for another hex digit, so length and alphabet stay right and only the
  // lookup itself can refuse the token.
  changed[10] = changed[10] == 'a' ? 'b' : 'a';
  std::string upper = session->token;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string wrong[] = {
      "",
      changed,
      session->token.substr(0, 63),
      session->token + "0",
      upper,
      // What the database holds must not work as a token.
      tokenDigest(session->token),
      session->player,
      session->token + std::string(1, '\0'),
  };
  for (const std::string& token : wrong) {
    EXPECT_EQ(store_->playerOfToken(token), std::nullopt) << "token \"" << token << "\"";
  }
}

TEST_F(PlayerStore, TheSessionsTableHoldsNoToken) {
  std::string error;
  const auto session = store_->registerPlayer(error);
  ASSERT_TRUE(session) << error;
  const std::string rows = database_->value("SELECT string_agg(row_to_json(s)::text, ' ') FROM sessions s");
  // Finding the digest first proves that the row was read; without it, the missing token below
  // would prove nothing.
  EXPECT_NE(rows.find(tokenDigest(session->token)), std::string::npos) << rows;
  EXPECT_EQ(rows.find(session->token), std::string::npos) << rows;
}

TEST_F(PlayerStore, ANameIsShownOnceGivenAndAPlayerWithoutOneIsADriver) {
  const std::string player = newPlayer();
  acceptedRun(player, 0, 10);
  EXPECT_EQ(store_->bests("all", {player}).at(0).name, "Driver " + player.substr(0, 6));
  std::string error;
  ASSERT_TRUE(store_->setName(player, "Ada", error)) << error;
  // The run was accepted before the name was given, so a listing must show the player's current
  // name, not one kept from the time of the run.
  EXPECT_EQ(store_->bests("all", {player}).at(0).name, "Ada");
  // Well formed, but no player's id: naming it must fail with a reason instead of passing as an
  // update of no rows.
  EXPECT_FALSE(store_->setName(std::string(32, '0'), "Nobody", error));
  EXPECT_EQ(error, "no such player");
}

}  // namespace
}  // namespace cd::server::test
