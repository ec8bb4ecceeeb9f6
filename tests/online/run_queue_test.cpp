/*
 * Exercises the store's run queue against a real database, without the front or the verifier. A
 * ticket lets a player store one upload, takeJob hands the oldest waiting run to a verifier for a
 * lease in seconds and counts the attempt, and commitVerdict settles it. A lease of 0 runs out at
 * once, so tests can take a run again without waiting, while a long one keeps it held for the
 * whole test. Tests that need several verifiers open further stores with connectStore.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "online/store_fixture.h"

namespace cd::server::test {
namespace {

using RunQueue = StoreTest;

// Whole seconds since 1970, rounded down, to compare with a ticket's expiresAt.
std::int64_t secondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Below 2^53 every integer has an exact double, so a seed survives JSON readers that hold numbers
// as doubles.
TEST_F(RunQueue, ATicketHasASeedBelow2To53AndExpiresWhenAsked) {
  const std::string player = newPlayer();
  std::string error;
  std::set<std::uint64_t> seeds;
  bool highBit = false;
  // If the top bit is drawn evenly, 64 seeds all miss it with a chance of 1 in 2^64, so highBit
  // does not make the test flaky.
  for (int i = 0; i < 64; ++i) {
    const std::int64_t before = secondsNow();
    const auto ticket = store_->newTicket(player, 300, error);
    const std::int64_t after = secondsNow();
    ASSERT_TRUE(ticket) << error;
    EXPECT_LT(ticket->seed, std::uint64_t{1} << 53);
    highBit = highBit || ticket->seed >= (std::uint64_t{1} << 52);
    seeds.insert(ticket->seed);
    // The two clock readings bracket the call, with a second's slack below for rounding: with
    // before 1000 and after 1001, expiresAt may be 1299 to 1301.
    EXPECT_GE(ticket->expiresAt, before + 300 - 1);
    EXPECT_LE(ticket->expiresAt, after + 300);
    EXPECT_EQ(ticket->player, player);
    const auto back = store_->ticket(ticket->runId);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->seed, ticket->seed);
    EXPECT_EQ(back->expiresAt, ticket->expiresAt);
    EXPECT_EQ(back->player, player);
  }
  EXPECT_EQ(seeds.size(), 64u);
  EXPECT_TRUE(highBit) << "64 seeds all below 2^52: the top bit is never drawn";
  EXPECT_EQ(store_->ticket(std::string(32, 'a')), std::nullopt);
  EXPECT_FALSE(store_->newTicket(std::string(32, 'a'), 300, error)) << "a ticket for nobody";
}

TEST_F(RunQueue, AnUploadIsNewThenTheSameAndAnotherOnItsTicketConflicts) {
  const std::string player = newPlayer();
  const Ticket ticket = newTicket(player);
  const Upload first = uploadOf("frames 10");
  Upload second = uploadOf("frames 11");
  std::string error;
  EXPECT_EQ(store_->storeUpload(ticket, first, error), Stored::New) << error;
  EXPECT_EQ(store_->storeUpload(ticket, first, error), Stored::Same) << error;
  EXPECT_EQ(store_->storeUpload(ticket, second, error), Stored::Conflict) << error;

  // The store checks the ticket against its own record, so a changed player or an unknown run id
  // gives Failed, not Conflict, although this run already has an upload.
  Ticket othersTicket = ticket;
  othersTicket.player = newPlayer();
  EXPECT_EQ(store_->storeUpload(othersTicket, second, error), Stored::Failed);
  Ticket noTicket = ticket;
  noTicket.runId = std::string(32, 'b');
  EXPECT_EQ(store_->storeUpload(noTicket, second, error), Stored::Failed);

  const auto job = store_->takeJob(60, error);
  ASSERT_TRUE(job) << error;
  EXPECT_EQ(job->compressed, first.compressed) << "the conflicting upload replaced the first";
  EXPECT_EQ(job->claim, first.claim);
  EXPECT_EQ(job->build, first.buildId);
  EXPECT_EQ(job->seed, ticket.seed);
  EXPECT_EQ(job->player, player);
  EXPECT_EQ(job->attempts, 1);
  // The first job is still under its 60 s lease, so a second one could only come from the repeated
  // upload having been queued as well.
  EXPECT_EQ(store_->takeJob(60, error), std::nullopt) << "one upload queued once";
  // Neither the repeat nor the conflicting upload adds to the player's recent uploads.
  EXPECT_EQ(store_->recentUploads(player, 60), 1);
  EXPECT_EQ(store_->recentUploads(othersTicket.player, 60), 0);
}

TEST_F(RunQueue, ARunIsPendingUntilJudgedAndItsFilesShowOnlyOnceAccepted) {
  const std::string player = newPlayer();
  const std::string accepted = pendingRun(player, "a");
  const std::string rejected = pendingRun(player, "b");
  ASSERT_EQ(store_->run(accepted)->status, RunStatus::Pending);
  EXPECT_EQ(store_->acceptedRecording(accepted), std::nullopt);
  EXPECT_EQ(store_->run(std::string(32, 'c')), std::nullopt);

  std::string error;
  // The length is given because the bytes hold a NUL, where the plain constructor would stop after
  // 5: 5 + 1 + 4 + 1 + 6 = 17. The 0xff is not valid UTF-8, so the ghost must be stored as binary,
  // not text.
  const std::string ghost("ghost\0with\xff bytes", 17);
  const nlohmann::json result = {{"score", 5}, {"car", 0}, {"hash", "h"}};
  std::vector<Best> changed;
  const auto first = store_->takeJob(60, error);
  ASSERT_TRUE(first && first->runId == accepted) << "the oldest first";
  ASSERT_TRUE(store_->commitVerdict(*first, RunStatus::Accepted, result, "", ghost, changed, error)) << error;
  const auto second = store_->takeJob(60, error);
  ASSERT_TRUE(second && second->runId == rejected);
  ASSERT_TRUE(store_->commitVerdict(*second, RunStatus::Rejected, result, "the replay's score is not the claim's", "",
                                    changed, error))
      << error;
  // The list tells what the latest commit changed, and a rejection changes no best.
  EXPECT_TRUE(changed.empty());

  const auto a = store_->run(accepted);
  EXPECT_EQ(a->status, RunStatus::Accepted);
  EXPECT_EQ(a->result, result);
  EXPECT_EQ(a->player, player);
  EXPECT_EQ(store_->acceptedRecording(accepted), "compressed:a");
  EXPECT_EQ(store_->acceptedGhost(accepted), ghost);
  const auto r = store_->run(rejected);
  EXPECT_EQ(r->status, RunStatus::Rejected);
  EXPECT_EQ(r->reason, "the replay's score is not the claim's");
  // A result was passed with the rejection, but the store does not give it back.
  EXPECT_TRUE(r->result.is_null());
  EXPECT_EQ(store_->acceptedRecording(rejected), std::nullopt);
  EXPECT_EQ(store_->acceptedGhost(rejected), std::nullopt);
}

TEST_F(RunQueue, AVerdictThatCannotCountIsRefusedAndTheRunStaysQueued) {
  const std::string run = pendingRun(newPlayer());
  std::string error;
  // With no lease the run can be taken again below, which shows that the refused verdicts left it
  // on the queue.
  auto job = store_->takeJob(0, error);
  ASSERT_TRUE(job) << error;
  std::vector<Best> changed;
  // In turn: no result, no car, a score that is text, and a negative car. An accepted run needs a
  // usable score and car to enter the bests.
  const nlohmann::json results[] = {nullptr, {{"score", 5}}, {{"score", "5"}, {"car", 0}}, {{"score", 5}, {"car", -1}}};
  for (const nlohmann::json& result : results) {
    EXPECT_FALSE(store_->commitVerdict(*job, RunStatus::Accepted, result, "", "", changed, error)) << result;
  }
  // Pending is a state and not a verdict, so it cannot be committed.
  EXPECT_FALSE(store_->commitVerdict(*job, RunStatus::Pending, {}, "", "", changed, error));
  Job none = *job;
  none.runId = std::string(32, 'd');
  EXPECT_FALSE(store_->commitVerdict(none, RunStatus::Rejected, {}, "no", "", changed, error));
  EXPECT_EQ(error, "no such run");
  EXPECT_EQ(store_->run(run)->status, RunStatus::Pending);
  job = store_->takeJob(60, error);
  ASSERT_TRUE(job) << error;
  // Attempts count takes, not commits: two takes make 2, whatever the refused verdicts between
  // them.
  EXPECT_EQ(job->attempts, 2);
}

// The 600 s lease outlasts the test, so a run seen twice was handed out twice and not taken again
// after its lease. Each thread has its own connection and its own list, so they need no lock.
TEST_F(RunQueue, TwoVerifiersTakingAtOnceNeverTakeOneRunTwice) {
  const std::string player = newPlayer();
  std::set<std::string> queued;
  for (int i = 0; i < 40; ++i) queued.insert(pendingRun(player, "run " + std::to_string(i)));

  std::vector<std::string> taken[2];
  auto verifier = [&](int which) {
    auto store = connectStore();
    if (!store) return;
    std::string error;
    while (auto job = store->takeJob(600, error)) taken[which].push_back(job->runId);
  };
  std::thread one(verifier, 0);
  std::thread two(verifier, 1);
  one.join();
  two.join();

  // A multiset keeps duplicates: one run taken twice would make 41 entries for 40 queued.
  // Comparing as sets then shows that the runs taken are the very ones queued.
  std::multiset<std::string> all(taken[0].begin(), taken[0].end());
  all.insert(taken[1].begin(), taken[1].end());
  EXPECT_EQ(all.size(), queued.size());
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()), queued);
}

TEST_F(RunQueue, ARunWhoseLeaseRanOutIsTakenAgainAndCountsOnceWhoeverJudgesIt) {
  const std::string player = newPlayer();
  const Ticket ticket = newTicket(player);
  std::string error;
  ASSERT_EQ(store_->storeUpload(ticket, uploadOf("late", 3, 700), error), Stored::New);
  auto second = connectStore();
  auto third = connectStore();
  ASSERT_TRUE(second && third);

  // The first verifier stalls past its lease (none at all, here).
  const auto stalled = store_->takeJob(0, error);
  ASSERT_TRUE(stalled) << error;
  const auto retaken = second->takeJob(600, error);
  ASSERT_TRUE(retaken) << error;
  EXPECT_EQ(retaken->runId, ticket.runId);
  EXPECT_EQ(retaken->attempts, 2);
  EXPECT_EQ(third->takeJob(600, error), std::nullopt) << "taken while its lease holds";

  std::vector<Best> changed;
  // The extra "by" field marks whose result was kept, as score and car are the same in both.
  const nlohmann::json result = {{"score", 700}, {"car", 3}, {"by", "second"}};
  ASSERT_TRUE(second->commitVerdict(*retaken, RunStatus::Accepted, result, "", "g", changed, error)) << error;
  // One accepted run sets two bests, one on the board of all cars and one on its car's.
  EXPECT_EQ(changed.size(), 2u);
  const nlohmann::json lateResult = {{"score", 700}, {"car", 3}, {"by", "first"}};
  // A late commit succeeds without effect, so a stalled verifier need not treat it as an error.
  // The first verdict stands, even against an opposite one.
  EXPECT_TRUE(store_->commitVerdict(*stalled, RunStatus::Accepted, lateResult, "", "g", changed, error)) << error;
  EXPECT_TRUE(changed.empty());
  EXPECT_TRUE(store_->commitVerdict(*stalled, RunStatus::Rejected, {}, "too late", "", changed, error)) << error;
  EXPECT_TRUE(changed.empty());

  const auto state = store_->run(ticket.runId);
  EXPECT_EQ(state->status, RunStatus::Accepted);
  EXPECT_EQ(state->result, result);
  const auto bests = store_->allBests(error);
  ASSERT_EQ(bests.size(), 2u) << error;
  for (const Best& best : bests) {
    EXPECT_EQ(best.runId, ticket.runId);
    EXPECT_EQ(best.score, 700);
  }
  EXPECT_EQ(third->takeJob(0, error), std::nullopt) << "a judged run is off the queue";
}

}  // namespace
}  // namespace cd::server::test
