#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "online/service_fixture.h"

namespace cd::server::test {
namespace {

/// How often each run id is named in a log as judged.
std::map<std::string, int> judgedIn(const std::string& log, std::map<std::string, int> seen = {}) {
  const std::string says = "citydrift-verifier: run ";
  for (std::size_t at = log.find(says); at != std::string::npos; at = log.find(says, at + 1)) {
    ++seen[log.substr(at + says.size(), 32)];
  }
  return seen;
}

/// The service grown past one of each: fronts and verifiers share one database and one Redis.
class SharedService : public ServiceTest {};

TEST_F(SharedService, TwoFrontsAndTwoVerifiersJudgeEachRunOnce) {
  const int ports[] = {startFront(), startFront()};
  ASSERT_NE(ports[0], 0);
  ASSERT_NE(ports[1], 0);
  ServiceProcess& first = startVerifier();
  ServiceProcess& second = startVerifier();
  ApiClient fronts[] = {ApiClient(ports[0]), ApiClient(ports[1])};

  // Three players, each uploading through one front and asking the other.
  std::vector<Session> players;
  std::vector<std::string> runs;
  for (int p = 0; p < 3; ++p) {
    players.push_back(fronts[p % 2].newSession());
    for (int race = 0; race < 2; ++race) {
      const std::string run = raceTicket(fronts[(p + race) % 2], players.back());
      ASSERT_EQ(fronts[(p + race + 1) % 2].put("/v1/runs/" + run, raceUpload(), players.back().token).status, 202);
      runs.push_back(run);
    }
  }
  for (const std::string& run : runs) {
    EXPECT_EQ(verdictOf(fronts[0], run).value("status", ""), "accepted") << run;
  }
  std::map<std::string, int> judged = judgedIn(readBytes(first.log()));
  judged = judgedIn(readBytes(second.log()), judged);
  EXPECT_EQ(judged.size(), runs.size());
  for (const std::string& run : runs) EXPECT_EQ(judged[run], 1) << run << " judged once";
  EXPECT_EQ(value("SELECT count(*) FROM runs WHERE attempts <> 1"), "0");

  // Either front lists the same board: one entry a player, equal scores the greater id first.
  std::sort(players.begin(), players.end(), [](const Session& a, const Session& b) { return a.player > b.player; });
  for (ApiClient& front : fronts) {
    const ApiReply top = front.get("/v1/boards/all/top");
    ASSERT_EQ(top.status, 200) << top.bytes;
    ASSERT_EQ(top.body["entries"].size(), players.size()) << top.bytes;
    for (std::size_t i = 0; i < players.size(); ++i) {
      EXPECT_EQ(top.body["entries"][i]["rank"], i + 1);
      EXPECT_EQ(top.body["entries"][i]["player"], players[i].player);
      EXPECT_EQ(top.body["entries"][i]["name"], "Driver " + players[i].player.substr(0, 6));
    }
  }
}

}  // namespace
}  // namespace cd::server::test
