/*
 * Exercises the Redis board index through its own interface, while a second raw connection wipes
 * the data or cuts clients off behind its back. The BoardIndexTest cases start from an emptied
 * Redis and raise scores by hand, with short ids that make the expected order easy to read. The
 * LostIndex case takes real bests from PostgreSQL instead, and checks that a rebuild from them
 * restores the listing that Redis held before its data was lost.
 */
#include "server/board_index.h"

#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include <string>
#include <vector>

#include "online/online_servers.h"
#include "online/store_fixture.h"

namespace cd::server::test {
namespace {

// Redis as the test sees it directly: to lose its data or drop its clients.
class RawRedis {
 public:
  // hiredis reports a failed connect either as a null context or as one with err set, so ok()
  // looks at both before a command is sent.
  explicit RawRedis(const std::string& socket) : context_(redisConnectUnix(socket.c_str())) {}
  ~RawRedis() { redisFree(context_); }
  RawRedis(const RawRedis&) = delete;
  RawRedis& operator=(const RawRedis&) = delete;

  bool ok() const { return context_ != nullptr && context_->err == 0; }
  // Arguments travel with their lengths, so spaces or zero bytes inside one would not split or cut
  // it. The pointers reach into `args`, which outlives the call.
  void command(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& arg : args) {
      argv.push_back(arg.data());
      lengths.push_back(arg.size());
    }
    freeReplyObject(redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
  }

 private:
  redisContext* context_;
};

// SetUp empties Redis before the index connects, because the server is the fixture's and outlives
// a single test.
class BoardIndexTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    const auto servers = onlineServers(error);
    ASSERT_TRUE(servers) << error;
    socket_ = servers->redis;
    raw_ = std::make_unique<RawRedis>(socket_);
    ASSERT_TRUE(raw_->ok());
    raw_->command({"FLUSHALL"});
    index_ = BoardIndex::connect(socket_, error);
    ASSERT_TRUE(index_) << error;
  }

  void raise(const std::string& board, const std::string& player, std::int64_t score) {
    std::string error;
    EXPECT_TRUE(index_->raise({Best{.board = board, .player = player, .name = {}, .score = score, .runId = {}, .car = 0}},
                              error))
        << error;
  }

  // Besides listing the board, checks in passing that ranks start at 1 and rise by one without
  // gaps, equal scores included, so every caller tests that too.
  std::vector<std::pair<std::string, std::int64_t>> top(const std::string& board, int n = 100) {
    std::string error;
    std::vector<std::pair<std::string, std::int64_t>> listed;
    for (const RankedPlayer& p : index_->top(board, n, error)) {
      EXPECT_EQ(p.rank, static_cast<std::int64_t>(listed.size()) + 1);
      listed.emplace_back(p.player, p.score);
    }
    EXPECT_TRUE(error.empty()) << error;
    return listed;
  }

  using Listing = std::vector<std::pair<std::string, std::int64_t>>;

  std::string socket_;
  std::unique_ptr<RawRedis> raw_;
  std::unique_ptr<BoardIndex> index_;
};

TEST_F(BoardIndexTest, ARaiseNeverLowersAScore) {
  raise("all", "p", 100);
  raise("all", "p", 50);
  EXPECT_EQ(top("all"), (Listing{{"p", 100}}));
  raise("all", "p", 150);
  EXPECT_EQ(top("all"), (Listing{{"p", 150}}));
  std::string error;
  EXPECT_TRUE(index_->raise({}, error));
}

TEST_F(BoardIndexTest, RanksGoByScoreThenByTheGreaterIdAndAroundStaysInTheBoard) {
  raise("car1", "a", 10);
  raise("car1", "b", 30);
  raise("car1", "c", 20);
  raise("car1", "d", 20);
  raise("car1", "e", 5);
  raise("car2", "z", 99);
  // c and d tie at 20 and the greater id goes first, so d is second and c third. z is on car2
  // alone and must not show up here.
  const Listing order = {{"b", 30}, {"d", 20}, {"c", 20}, {"a", 10}, {"e", 5}};
  EXPECT_EQ(top("car1"), order);
  EXPECT_EQ(top("car1", 2), (Listing{{"b", 30}, {"d", 20}}));
  EXPECT_TRUE(top("car1", 0).empty());
  EXPECT_TRUE(top("car3").empty());
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(index_->rank("car1", order[i].first), static_cast<std::int64_t>(i) + 1);
  }
  EXPECT_EQ(index_->rank("car1", "z"), std::nullopt);

  struct Case {
    std::string player;
    int n;
    std::vector<std::int64_t> ranks;
  };
  // `n` is how many neighbours to give on either side, cut off at the ends of the board: c is
  // third, so 1 gives ranks 2 to 4, while b is first, so 2 gives 1 to 3.
  const Case cases[] = {
      {"c", 1, {2, 3, 4}}, {"b", 2, {1, 2, 3}}, {"e", 2, {3, 4, 5}},
      {"c", 0, {3}},       {"c", 50, {1, 2, 3, 4, 5}},
      {"z", 2, {}},  // on another board only
  };
  for (const Case& c : cases) {
    std::string error;
    std::vector<std::int64_t> ranks;
    for (const RankedPlayer& p : index_->around("car1", c.player, c.n, error)) {
      ranks.push_back(p.rank);
      // Ranks count from 1 and `order` from 0, hence the minus one.
      EXPECT_EQ(p.player, order[static_cast<std::size_t>(p.rank - 1)].first);
      EXPECT_EQ(p.score, order[static_cast<std::size_t>(p.rank - 1)].second);
    }
    EXPECT_EQ(ranks, c.ranks) << c.player << " n " << c.n;
  }
}

TEST_F(BoardIndexTest, ARebuildReplacesEveryBoardWholeAndMarksTheIndexBuilt) {
  EXPECT_FALSE(index_->built());
  raise("all", "old", 1000);
  raise("car4", "old", 1000);
  raise("all", "kept", 5);
  std::string error;
  // Merging these into what is there would leave "old" on top with 1000; replacing the boards
  // drops it.
  const std::vector<Best> bests = {
      {.board = "all", .player = "kept", .name = {}, .score = 7, .runId = {}, .car = 0},
      {.board = "all", .player = "new", .name = {}, .score = 3, .runId = {}, .car = 0},
      {.board = "car0", .player = "new", .name = {}, .score = 3, .runId = {}, .car = 0},
  };
  ASSERT_TRUE(index_->rebuild(bests, error)) << error;
  EXPECT_TRUE(index_->built());
  EXPECT_EQ(top("all"), (Listing{{"kept", 7}, {"new", 3}}));
  EXPECT_EQ(top("car0"), (Listing{{"new", 3}}));
  EXPECT_TRUE(top("car4").empty()) << "a board the rebuild has no bests for is gone";
  // A rebuild from no bests still counts as built, which tells a service without any runs from a
  // Redis that lost its data.
  ASSERT_TRUE(index_->rebuild({}, error)) << error;
  EXPECT_TRUE(top("all").empty());
  EXPECT_TRUE(index_->built());
}

TEST_F(BoardIndexTest, AnyBoardOrPlayerNameIsKeptAsItWasAndIsNeverACommand) {
  // The name with line breaks is a complete FLUSHALL in Redis's wire protocol, and would run if a
  // name were pasted into the stream unframed. The one with a zero byte needs its length given, or
  // the string would end at the zero.
  const std::string names[] = {
      "{all}", "}", "all}", "a b", "x' ; FLUSHALL", std::string("nul\0in", 6), "\r\n*1\r\n$8\r\nFLUSHALL\r\n",
      "Zoë 🚗", std::string(100000, 'x'),
  };
  // Raised before the odd names: a FLUSHALL set off by one of them would take this entry away, and
  // the checks after the loop would miss it.
  raise("all", "witness", 1);
  for (const std::string& name : names) {
    raise(name, name, 42);
    EXPECT_EQ(top(name), (Listing{{name, 42}})) << name.substr(0, 40);
    EXPECT_EQ(index_->rank(name, name), 1);
    raise("all", name, 2);
  }
  // Nine names with 2 points each and the witness with 1 make ten entries, the witness last.
  EXPECT_EQ(top("all").size(), std::size(names) + 1);
  EXPECT_EQ(index_->rank("all", "witness"), static_cast<std::int64_t>(std::size(names)) + 1);
  EXPECT_TRUE(top("all}").size() == 1 && top("all").size() > 1) << "boards whose keys look alike stay apart";
}

TEST_F(BoardIndexTest, AConnectionThatBrokeIsOpenedAgain) {
  raise("all", "p", 1);
  // SKIPME spares the connection that gives the command, so raw_ lives on while the index loses
  // its own. The first call after this kill is a read and after the next one a write, so both have
  // to reconnect.
  raw_->command({"CLIENT", "KILL", "TYPE", "normal", "SKIPME", "yes"});
  EXPECT_EQ(index_->rank("all", "p"), 1);
  raw_->command({"CLIENT", "KILL", "TYPE", "normal", "SKIPME", "yes"});
  raise("all", "q", 2);
  // Only the connection was lost, not the data: p is still there from before both kills.
  EXPECT_EQ(top("all"), (Listing{{"q", 2}, {"p", 1}}));
  std::string error;
  EXPECT_EQ(BoardIndex::connect("/tmp/cd-no-such-folder/redis.sock", error), nullptr);
  EXPECT_FALSE(error.empty());
}

// With PostgreSQL's bests: what the index is rebuilt from once Redis lost its data.
class LostIndex : public StoreTest {};

// Fills the index run by run as scores come in, wipes Redis, rebuilds from the store, and expects
// the same listing, ties included.
TEST_F(LostIndex, ARebuildFromTheRecordGivesBackTheSameBoards) {
  std::string error;
  const auto servers = onlineServers(error);
  ASSERT_TRUE(servers) << error;
  RawRedis raw(servers->redis);
  raw.command({"FLUSHALL"});
  auto index = BoardIndex::connect(servers->redis, error);
  ASSERT_TRUE(index) << error;
  // Starts the index as built and empty, so that the later built() turning false can only come
  // from the wipe.
  ASSERT_TRUE(index->rebuild({}, error)) << error;

  std::vector<std::string> players;
  for (int i = 0; i < 6; ++i) players.push_back(newPlayer());
  // Player, car and score. On all this ends as 90 for player 0, 70 for players 1, 2 and 4, then 10
  // and 1; the three-way tie is what makes the order of ids matter.
  const int runs[][3] = {{0, 0, 50}, {1, 0, 70}, {2, 1, 70}, {3, 2, 10}, {0, 1, 90}, {4, 0, 70}, {5, 5, 1}, {1, 0, 60}};
  for (const auto& [who, car, score] : runs) {
    // Only the bests that the run changed are raised. The last run, 60 after a 70 with the same
    // car, changes none, and an empty raise must succeed as well.
    ASSERT_TRUE(index->raise(acceptedRun(players[static_cast<std::size_t>(who)], car, score), error)) << error;
  }
  auto listing = [&](const std::string& board) {
    std::vector<std::pair<std::string, std::int64_t>> listed;
    for (const RankedPlayer& p : index->top(board, 100, error)) listed.emplace_back(p.player, p.score);
    return listed;
  };
  const auto before = listing("all");
  ASSERT_EQ(before.size(), 6u);

  raw.command({"FLUSHALL"});
  // The mark of being built is lost along with the boards, so the same connected index now reports
  // that it needs a rebuild.
  EXPECT_FALSE(index->built());
  EXPECT_TRUE(listing("all").empty());
  ASSERT_TRUE(index->rebuild(store_->allBests(error), error)) << error;
  EXPECT_TRUE(index->built());
  EXPECT_EQ(listing("all"), before);
  // PostgreSQL's own order: score, then the greater id first.
  std::vector<std::pair<std::string, std::int64_t>> record;
  for (const Best& best : store_->allBests(error)) {
    if (best.board == "all") record.emplace_back(best.player, best.score);
  }
  // Redis and PostgreSQL each sort by their own rules; equality here means that they break the tie
  // at 70 the same way.
  EXPECT_EQ(record, before);
  for (const char* board : {"car0", "car1", "car2", "car5"}) EXPECT_FALSE(listing(board).empty()) << board;
}

}  // namespace
}  // namespace cd::server::test
