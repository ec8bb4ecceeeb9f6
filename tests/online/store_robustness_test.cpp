/*
 * Puts a RunStore on a PostgreSQL database through awkward text, ids that match nothing, schema
 * creation from several threads and connections ended by the server. The StoreTest cases start
 * with a migrated store, use the fixture's helpers to take a player through ticket, upload and
 * job, then read the values back through the store and count rows with direct SQL. The connection
 * test at the end has no fixture and needs no database.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "online/store_fixture.h"

namespace cd::server::test {
namespace {

using StoreRobustness = StoreTest;

// Used in turn as names, as upload fields and as ids. The order matters: the name test expects the
// last entry to be the name that stays.
const std::string hostile[] = {
    "O'Brien",
    "x'); DROP TABLE players; --",
    "a;b;c",
    "{\"name\": 1}",
    "{}",
    "$1 $2 \\N \\\\",
    "tab\tnew\nline",
    "Zoë 走 🚗",
    std::string(10000, 'n'),
};

TEST_F(StoreRobustness, AnyNameIsStoredAndReadBackAsItWas) {
  const std::string player = newPlayer();
  // The name is read back through the player's entry in bests, so the player needs a judged run
  // first; at(0) throws on an empty list.
  acceptedRun(player, 0, 1);
  std::string error;
  for (const std::string& name : hostile) {
    ASSERT_TRUE(store_->setName(player, name, error)) << error;
    EXPECT_EQ(store_->bests("all", {player}).at(0).name, name);
  }
  // Text cannot hold a NUL: refused, not cut short at it.
  EXPECT_FALSE(store_->setName(player, std::string("Ada\0Eve", 7), error));
  // The refused name left the one before it in place, which is the loop's last: 10000 times n.
  EXPECT_EQ(store_->bests("all", {player}).at(0).name, hostile[std::size(hostile) - 1]);
  EXPECT_EQ(database_->value("SELECT count(*) FROM players"), "1");
}

TEST_F(StoreRobustness, AnUploadsBuildAndClaimComeBackToTheVerifierAsTheyWere) {
  const std::string player = newPlayer();
  std::string error;
  for (const std::string& value : hostile) {
    Upload upload = uploadOf(value);
    upload.buildId = value;
    // The text serves as a value and as a key, and the score is 2^53 - 1, so a claim that lost
    // precision or escaping on the way would compare unequal.
    upload.claim = {{"event", value}, {value, {1, 2}}, {"score", 9007199254740991}};
    // The length 3 is given because the literal starts with a NUL and would otherwise add nothing.
    upload.compressed = value + std::string("\0\x01\xff", 3);
    ASSERT_EQ(store_->storeUpload(newTicket(player), upload, error), Stored::New) << error;
    // Jobs of earlier rounds were taken but never judged. They must not be handed out again here,
    // or the comparison would meet an older upload.
    const auto job = store_->takeJob(60, error);
    ASSERT_TRUE(job) << error;
    EXPECT_EQ(job->build, upload.buildId);
    EXPECT_EQ(job->claim, upload.claim);
    EXPECT_EQ(job->compressed, upload.compressed);
  }
  Upload cut = uploadOf("nul");
  // Five letters, the NUL and five more make the 11 bytes.
  cut.buildId = std::string("build\0other", 11);
  EXPECT_EQ(store_->storeUpload(newTicket(player), cut, error), Stored::Failed);
  Upload notUtf8 = uploadOf("bytes");
  // The JSON library's dump throws on invalid UTF-8 by default, so New also means that such a
  // claim raises no exception.
  notUtf8.claim = {{"event", std::string("\xff\xfe")}};
  EXPECT_EQ(store_->storeUpload(newTicket(player), notUtf8, error), Stored::New) << error;
}

TEST_F(StoreRobustness, AnIdOrTokenThatIsNoneFindsNothingAndChangesNothing) {
  const std::string player = newPlayer();
  const std::string run = pendingRun(player);
  std::vector<std::string> ids(std::begin(hostile), std::end(hostile));
  ids.push_back(run + "' OR '1'='1");
  // 16 characters, a NUL and 15 more keep the usual length of 32, so length alone cannot rule this
  // id out.
  ids.push_back(std::string(run.data(), 16) + std::string(1, '\0') + std::string(run.data() + 17, 15));
  // As a LIKE pattern this would match the real run; as a plain value it matches nothing.
  ids.push_back(run.substr(0, 31) + "%");
  std::string error;
  for (const std::string& id : ids) {
    EXPECT_EQ(store_->playerOfToken(id), std::nullopt);
    EXPECT_EQ(store_->ticket(id), std::nullopt);
    EXPECT_EQ(store_->run(id), std::nullopt);
    EXPECT_EQ(store_->acceptedRecording(id), std::nullopt);
    EXPECT_EQ(store_->recentUploads(id, 60), 0);
    EXPECT_FALSE(store_->setName(id, "x", error));
    EXPECT_FALSE(store_->newTicket(id, 60, error));
    EXPECT_TRUE(store_->bests(id, {id, player}).empty());
  }
  EXPECT_EQ(database_->value("SELECT count(*) FROM runs"), "1");
  EXPECT_EQ(database_->value("SELECT count(*) FROM players WHERE name IS NULL"), "1");
}

TEST_F(StoreRobustness, SeveralProcessesMayMakeTheSchemaAtOnce) {
  std::string error;
  // The fixture's own database already has its schema, so the race to create it needs an empty
  // one.
  OnlineDatabase fresh(error);
  ASSERT_FALSE(fresh.conninfo().empty()) << error;
  std::vector<std::thread> starters;
  bool made[6] = {};
  for (bool& ok : made) {
    starters.emplace_back([&fresh, &ok] {
      std::string why;
      auto store = RunStore::connect(fresh.conninfo(), why);
      // The second migrate runs on a schema that exists by then and must succeed too.
      ok = store && store->migrate(why) && store->migrate(why);
    });
  }
  for (std::thread& starter : starters) starter.join();
  for (bool ok : made) EXPECT_TRUE(ok);
  EXPECT_EQ(fresh.value("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), "5");
}

TEST_F(StoreRobustness, AConnectionThatBrokeIsOpenedAgain) {
  const std::string player = newPlayer();
  const std::string run = pendingRun(player);
  // The server ends the store's session, as a restart would.
  database_->value("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
                   " WHERE datname = current_database() AND pid <> pg_backend_pid()");
  // The first call after the cut has to reconnect by itself. That opens a new session, which is
  // why the sessions are ended once more before healthy() is tried.
  ASSERT_EQ(store_->run(run)->status, RunStatus::Pending);
  database_->value("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
                   " WHERE datname = current_database() AND pid <> pg_backend_pid()");
  EXPECT_TRUE(store_->healthy());
  std::string error;
  EXPECT_TRUE(store_->takeJob(60, error)) << error;
}

TEST(StoreConnection, ADatabaseThatIsNotThereIsAOneLineError) {
  std::string error;
  // A host that begins with a slash names a Unix socket folder, so this fails without any network.
  EXPECT_EQ(RunStore::connect("host=/tmp/cd-no-such-folder dbname=citydrift connect_timeout=2", error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_EQ(RunStore::connect("not a connection string", error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace cd::server::test
