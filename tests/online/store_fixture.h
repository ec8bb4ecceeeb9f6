#pragma once
// A RunStore on a database of the test's own, and the steps a run goes through to reach it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "online/online_database.h"
#include "server/recording_upload.h"
#include "server/run_store.h"

namespace cd::server::test {

class StoreTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    database_ = std::make_unique<OnlineDatabase>(error);
    ASSERT_FALSE(database_->conninfo().empty()) << error;
    store_ = connectStore();
    ASSERT_TRUE(store_);
  }

  /// Another connection to the test's database, the schema made.
  std::unique_ptr<RunStore> connectStore() {
    std::string error;
    auto store = RunStore::connect(database_->conninfo(), error);
    EXPECT_TRUE(store) << error;
    if (store) {
      EXPECT_TRUE(store->migrate(error)) << error;
    }
    return store;
  }

  std::string newPlayer() {
    std::string error;
    const auto session = store_->registerPlayer(error);
    EXPECT_TRUE(session) << error;
    return session ? session->player : std::string();
  }

  Ticket newTicket(const std::string& player) {
    std::string error;
    const auto ticket = store_->newTicket(player, 600, error);
    EXPECT_TRUE(ticket) << error;
    return ticket.value_or(Ticket{});
  }

  static Upload uploadOf(const std::string& recording, int car = 0, std::int64_t score = 100) {
    return Upload{.buildId = "build-1",
                  .claim = {{"event", "race"}, {"score", score}, {"car", car}},
                  .compressed = "compressed:" + recording,
                  .sha256 = sha256Hex(recording)};
  }

  /// A run of `player` uploaded and waiting for a verifier.
  std::string pendingRun(const std::string& player, const std::string& recording = "frames 1") {
    const Ticket ticket = newTicket(player);
    std::string error;
    EXPECT_EQ(store_->storeUpload(ticket, uploadOf(recording), error), Stored::New) << error;
    return ticket.runId;
  }

  /// A run of `player` on `car` judged by a verifier to score `score`; the bests it changed.
  std::vector<Best> acceptedRun(const std::string& player, int car, std::int64_t score) {
    const Ticket ticket = newTicket(player);
    std::string error;
    EXPECT_EQ(store_->storeUpload(ticket, uploadOf(ticket.runId, car, score), error), Stored::New) << error;
    const auto job = store_->takeJob(60, error);
    EXPECT_TRUE(job) << error;
    std::vector<Best> changed;
    if (!job) return changed;
    EXPECT_EQ(job->runId, ticket.runId);
    EXPECT_TRUE(store_->commitVerdict(*job, RunStatus::Accepted, {{"score", score}, {"car", car}}, "", "ghost",
                                      changed, error))
        << error;
    return changed;
  }

  std::unique_ptr<OnlineDatabase> database_;
  std::unique_ptr<RunStore> store_;
};

}  // namespace cd::server::test
