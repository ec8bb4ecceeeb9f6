/*
 * Drives the game-services manager against the local backend and checks what reaches the SDK, what
 * is logged and which sign-in events are raised. Most tests follow one path: start a backend in
 * some mode, call the manager, run frames until the answer is due, then count the recorded events.
 * The manager outlives each test while the backend is replaced, so a sign-in must be answered
 * before the next one can count as a first call.
 */
#include "services/game_services_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game_services_fixture.h"
#include "services/game_services_ids.h"

namespace cd {
namespace {

using Mode = engine::LocalGameServices::Mode;
using test::GameServicesTest;

// Compared with whole log entries, so the level prefix is part of the text.
const std::string repeatWarning = "warning: Ignoring repeated call to Authenticate().";

using GameServicesManagerTest = GameServicesTest;

TEST_F(GameServicesManagerTest, IdentifiersComeFromTheBuildInTheirOrder) {
  const std::vector<std::string> ids = {
      GameServicesIds::achievement_score_50000_points,  GameServicesIds::leaderboard_scores,
      GameServicesIds::achievement_score_500000_points, GameServicesIds::achievement_score_100000_points,
      GameServicesIds::achievement_score_200000_points, GameServicesIds::achievement_score_10000_points,
  };
  EXPECT_EQ(ids, (std::vector<std::string>{build::servicesAchievement50000, build::servicesLeaderboardScores,
                                           build::servicesAchievement500000, build::servicesAchievement100000,
                                           build::servicesAchievement200000, build::servicesAchievement10000}));
  // A set drops duplicates, so equal sizes prove that no two identifiers are the same.
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
}

TEST_F(GameServicesManagerTest, SignInPreparesTheSdkThenAsksOnce) {
  manager().Authenticate();
  std::vector<std::string> calls;
  for (const auto& e : events) {
    // Status queries are left out, so the check fixes the order of the set-up calls without
    // depending on how often the manager asks whether the player is signed in.
    if (e["event"] == "sdk" && e["call"] != "isLocalPlayerAuthenticated") calls.push_back(e["call"]);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"enableDebugLogging", "activate", "setDefaultLeaderboard",
                                             "authenticateLocalPlayer"}));
  EXPECT_TRUE(services->debugLogging());
  EXPECT_TRUE(services->activated());
  EXPECT_TRUE(manager().Authenticating());
  // Five frames of 0.1 s give the backend half a second to answer; until then the manager stays in
  // its authenticating state.
  frames(5, tenth);
  EXPECT_TRUE(manager().Authenticated());
  EXPECT_EQ(recorder.succeeded, 1);
  EXPECT_EQ(recorder.failed, 0);
}

TEST_F(GameServicesManagerTest, RepeatedAuthenticateIsIgnoredWithOneWarning) {
  manager().Authenticate();
  manager().Authenticate();
  EXPECT_EQ(sdkCalls("authenticateLocalPlayer"), 1) << "while signing in";
  // The first call is silent and the second warns, so two calls give one warning and one SDK
  // request.
  EXPECT_EQ(std::count(logs.begin(), logs.end(), repeatWarning), 1);

  frames(5, tenth);
  ASSERT_TRUE(manager().Authenticated());
  manager().Authenticate();
  EXPECT_EQ(sdkCalls("authenticateLocalPlayer"), 1) << "while signed in";
  // The count is cumulative: one warning from the repeat during sign-in and one from the repeat
  // after it.
  EXPECT_EQ(std::count(logs.begin(), logs.end(), repeatWarning), 2);
  EXPECT_EQ(recorder.succeeded, 1);
}

TEST_F(GameServicesManagerTest, AnsweredSignInClearsAuthenticatingAndRaisesItsEvent) {
  struct Case {
    const char* name;
    Mode mode;
    int failed;
    int succeeded;
    bool signedIn;
  };
  for (const Case& c : {Case{"fails", Mode::Fail, 1, 0, false}, Case{"succeeds", Mode::Ok, 0, 1, true}}) {
    SCOPED_TRACE(c.name);
    start(c.mode);
    // Assigning fresh counters keeps the recorder at the same address, so the subscriptions made
    // in SetUp still point to it.
    recorder = {};
    logs.clear();
    events.clear();

    manager().Authenticate();
    EXPECT_TRUE(manager().Authenticating());
    frames(5, tenth);
    EXPECT_FALSE(manager().Authenticating());
    EXPECT_EQ(recorder.failed, c.failed);
    EXPECT_EQ(recorder.succeeded, c.succeeded);
    EXPECT_EQ(manager().Authenticated(), c.signedIn);

    // After a failure the next press tries again; after a success it is a repeat.
    manager().Authenticate();
    // The count includes the first attempt: after a failure the second press makes it 2 with no
    // warning, after a success it stays 1 and the press is logged as a repeat.
    EXPECT_EQ(sdkCalls("authenticateLocalPlayer"), c.signedIn ? 1 : 2);
    EXPECT_EQ(std::count(logs.begin(), logs.end(), repeatWarning), c.signedIn ? 1 : 0);
    // Lets the retry after a failure be answered; otherwise the manager would still be
    // authenticating when the next case starts.
    frames(5, tenth);
  }
}

TEST_F(GameServicesManagerTest, SignInEventsWithoutHandlersAreNotAProblem) {
  GameServicesManager::authenticateFailed.unsubscribe(&recorder, &test::SignInRecorder::onFailed);
  start(Mode::Fail);
  manager().Authenticate();
  frames(5, tenth);
  EXPECT_FALSE(manager().Authenticating());
  EXPECT_EQ(recorder.failed, 0);
  // Restores the subscription so that TearDown has one to remove, as in the other tests.
  GameServicesManager::authenticateFailed.subscribe(&recorder, &test::SignInRecorder::onFailed);
}

TEST_F(GameServicesManagerTest, SignOutLeavesAuthenticatedAsItWas) {
  for (const bool signedIn : {false, true}) {
    SCOPED_TRACE(signedIn ? "signed in" : "signed out");
    // A fresh backend starts signed out, so the first case needs no further preparation.
    start(Mode::Ok);
    if (signedIn) signIn();
    events.clear();
    manager().SignOut();
    // Events were cleared just before, so even a status query made by SignOut would show up here.
    EXPECT_TRUE(events.empty()) << "sign-out reaches the SDK";
    EXPECT_EQ(manager().Authenticated(), signedIn);
  }
}

TEST_F(GameServicesManagerTest, EveryOperationButSignInIsSkippedSilentlyWhileSignedOut) {
  struct Case {
    const char* sdkCall;
    std::function<void()> operation;
  };
  const std::vector<Case> cases = {
      {"showLeaderboardUI", [] { manager().ShowLeaderboardUI(); }},
      {"showAchievementsUI", [] { manager().ShowAchievementsUI(); }},
      {"reportScore", [] { manager().PostToLeaderboard(1234); }},
      {"reportProgress", [] { manager().UnlockAchievement(GameServicesIds::achievement_score_10000_points); }},
  };
  // Each operation runs twice on one backend, signed out and then signed in. The second run proves
  // that the zero in the first came from the missing sign-in and not from a misspelt call name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sdkCall);
    start(Mode::Ok);
    events.clear();
    logs.clear();
    c.operation();
    // A frame is run before counting, so that a call put off to the next frame would be caught
    // too.
    frames(1);
    EXPECT_EQ(sdkCalls(c.sdkCall), 0);
    EXPECT_TRUE(logs.empty());

    signIn();
    c.operation();
    EXPECT_EQ(sdkCalls(c.sdkCall), 1);
  }
}

TEST_F(GameServicesManagerTest, PostToLeaderboardWhileSignedOutSendsAndKeepsNothing) {
  manager().PostToLeaderboard(5000);
  frames(1);
  EXPECT_EQ(sdkCalls("reportScore"), 0);
  // Signing in after the rejected post shows that the 5000 is dropped, not queued until a player
  // is present.
  signIn();
  frames(2);
  EXPECT_EQ(sdkCalls("reportScore"), 0) << "the score was kept for later";
  EXPECT_TRUE(services->leaderboard(GameServicesIds::leaderboard_scores).empty());

  // The lowest int is written as a subtraction because 2147483648 does not fit an int, so negating
  // it would not give an int constant. Both ends of the range must arrive unchanged.
  manager().PostToLeaderboard(-2147483647 - 1);
  manager().PostToLeaderboard(2147483647);
  frames(1);
  const auto rows = services->defaultLeaderboard();
  ASSERT_EQ(rows.size(), 2u) << "scores go to the leaderboard the screen opens on";
  EXPECT_EQ(rows[0].score, 2147483647);
  EXPECT_EQ(rows[1].score, -2147483648LL);
  EXPECT_EQ(services->leaderboard(GameServicesIds::leaderboard_scores).size(), 2u);
}

TEST_F(GameServicesManagerTest, ShowLeaderboardOpensTheScreenForASignedInPlayer) {
  signIn();
  manager().ShowLeaderboardUI();
  manager().ShowAchievementsUI();
  std::vector<std::string> screens;
  for (const auto& e : events) {
    if (e["event"] == "screen") screens.push_back(e["screen"]);
  }
  EXPECT_EQ(screens, (std::vector<std::string>{"leaderboard", "achievements"}));
}

TEST_F(GameServicesManagerTest, ScoreAchievementsUnlocksTheThresholdsReached) {
  const std::string a10k = GameServicesIds::achievement_score_10000_points;
  const std::string a50k = GameServicesIds::achievement_score_50000_points;
  const std::string a100k = GameServicesIds::achievement_score_100000_points;
  const std::string a200k = GameServicesIds::achievement_score_200000_points;
  const std::string a500k = GameServicesIds::achievement_score_500000_points;
  struct Case {
    int score;
    bool signedIn;
    std::set<std::string> unlocked;
  };
  // The scores sit on both sides of the limits: 49999 unlocks only the first achievement, while
  // 50000 adds the second. A limit counts as reached when the score equals it, and lower
  // achievements are reported along with the highest.
  const std::vector<Case> cases = {
      {9999, true, {}},
      {10000, true, {a10k}},
      {49999, true, {a10k}},
      {50000, true, {a10k, a50k}},
      {100000, true, {a10k, a50k, a100k}},
      {200000, true, {a10k, a50k, a100k, a200k}},
      {499999, true, {a10k, a50k, a100k, a200k}},
      {500000, true, {a10k, a50k, a100k, a200k, a500k}},
      {2147483647, true, {a10k, a50k, a100k, a200k, a500k}},
      {-1, true, {}},
      {-2147483647 - 1, true, {}},
      {500000, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    // A new in-memory backend for each case keeps the achievements unlocked by the previous score
    // out of this one's result.
    start(Mode::Ok);
    if (c.signedIn) signIn();
    events.clear();
    manager().ScoreAchievements(c.score);
    frames(1);
    std::set<std::string> unlocked;
    for (const auto& row : services->achievements()) {
      unlocked.insert(row.achievementId);
      EXPECT_DOUBLE_EQ(row.progress, 100.0);
    }
    EXPECT_EQ(unlocked, c.unlocked);
    // The set above would hide an achievement reported twice, so the calls are counted as well: a
    // score of 100000 must give exactly three.
    EXPECT_EQ(sdkCalls("reportProgress"), static_cast<int>(c.unlocked.size())) << "one report per achievement";
  }
}

}  // namespace
}  // namespace cd
