#include "engine/sandbox/local_game_services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/engine_fixture.h"
#include "platform/game_services.h"
#include "support/data_files.h"
#include "support/plain_user.h"

namespace cd::engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Mode = LocalGameServices::Mode;

// Frame length in seconds: five such frames make up the half second that a sign-in takes.
constexpr float tenth = 0.1f;
// Both identifiers are distinctive enough to be searched for in event text, which is how the tests
// notice one being printed.
const std::string boardId = "LB-0123456789abcdef";
const std::string achievementId = "AC-0123456789abcdef";

// Creates the file if it is not there and runs the statements on it, bypassing ServicesDatabase,
// so a test can prepare tables with columns of its own choosing.
void exec(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close_v2(db);
}

/// What a report's callback said, if it has been called.
struct Answer {
  std::optional<bool> success;
  int calls = 0;
  // The returned function points back at this object, so the Answer must stay alive and in place
  // until the request is answered or the backend is gone.
  std::function<void(bool)> callback() {
    return [this](bool ok) {
      success = ok;
      ++calls;
    };
  }
};

class LocalGameServicesTest : public test::EngineTest {
 protected:
  void SetUp() override { folder = test::freshFolder("local_game_services"); }
  void TearDown() override {
    std::error_code error;
    // One test takes the write permission away from the folder; giving it back lets the folder be
    // cleaned later. The error code form does not throw if the folder no longer exists.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
  }

  LocalGameServices& start(Mode mode, bool onDisk = true) {
    // The old backend must go before the new one is built. Assigning directly would construct the
    // second while the first still had the database file open.
    services.reset();
    services =
        std::make_unique<LocalGameServices>(mode, onDisk ? std::optional<std::string>(folder.string()) : std::nullopt);
    return *services;
  }

  void signIn() {
    Answer answer;
    services->authenticateLocalPlayer(answer.callback());
    frames(5, tenth);
    // A failed ASSERT here leaves only this helper; the calling test carries on.
    ASSERT_EQ(answer.success, std::optional<bool>(true));
  }

  std::vector<JsonEvent> sdkEvents(const std::string& call = "") const {
    std::vector<JsonEvent> found;
    // An empty call name selects the sdk events of every call, in the order they were sent.
    for (const auto& e : events) {
      if (e["event"] == "sdk" && (call.empty() || e["call"] == call)) found.push_back(e);
    }
    return found;
  }

  std::vector<fs::path> damagedFiles() const { return test::damagedFiles(folder, ServicesDatabase::fileName); }

  fs::path file() const { return folder / ServicesDatabase::fileName; }

  fs::path folder;
  // After the runtime: it must go first.
  std::unique_ptr<LocalGameServices> services;
};

TEST_F(LocalGameServicesTest, SignInAnswersHalfAnUnscaledSecondLaterAtTheStartOfAFrame) {
  struct Case {
    Mode mode;
    bool success;
  };
  for (const Case& c : {Case{Mode::Ok, true}, Case{Mode::Fail, false}}) {
    SCOPED_TRACE(c.success ? "ok" : "fail");
    start(c.mode, false);
    // The answer does not wait for scaled time: the world may be nearly frozen.
    Time::setTimeScale(1e-7f);
    // The request is made between frames, so the first frame that can count towards the wait is
    // the next one. With frames of 0.1 s the answer falls in the fifth, which is requestFrame + 4.
    const std::int64_t requestFrame = Time::frameCount() + 1;  // the frame after the request
    Answer answer;
    std::int64_t answeredInFrame = -1;
    services->authenticateLocalPlayer([&](bool ok) {
      answer.success = ok;
      ++answer.calls;
      answeredInFrame = Time::frameCount();
    });
    EXPECT_EQ(answer.calls, 0) << "answered inside the call";

    frames(4, tenth);
    EXPECT_EQ(answer.calls, 0) << "answered before half a second";
    frames(1, tenth);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.success, std::optional<bool>(c.success));
    EXPECT_EQ(answeredInFrame, requestFrame + 4);

    // Two more seconds pass to show that the answer is not repeated.
    frames(20, tenth);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(services->isLocalPlayerAuthenticated(), c.success) << "signed in for the rest of the run";
    // The time scale is shared state, so it is put back before the next mode is tried.
    Time::setTimeScale(1.0f);
  }
}

TEST_F(LocalGameServicesTest, SignInAskedDuringAnAnswerIsAnsweredHalfASecondLater) {
  start(Mode::Fail, false);
  std::vector<double> answeredAt;
  // The second request is made while the first is being answered. It must be neither lost nor
  // answered in the same round: the answers fall at 0.5 s and 1.0 s, inside the 1.2 s that the
  // twelve frames cover.
  std::function<void(bool)> retry = [&](bool) {
    answeredAt.push_back(Time::unscaledTime());
    // Stops after two answers; otherwise the retries would go on for as long as frames run.
    if (answeredAt.size() < 2) services->authenticateLocalPlayer(retry);
  };
  services->authenticateLocalPlayer(retry);
  frames(12, tenth);
  ASSERT_EQ(answeredAt.size(), 2u);
  EXPECT_NEAR(answeredAt[0], 0.5, 1e-6);
  EXPECT_NEAR(answeredAt[1], 1.0, 1e-6);
}

TEST_F(LocalGameServicesTest, ReportsAnswerNextFrameAndSayWhetherTheRowWasWritten) {
  struct Case {
    const char* name;
    bool signedIn;
    std::string id;
    double progress;
    bool scoreKept;
    bool progressKept;
  };
  // The same id is used as leaderboard and as achievement. Progress that is not a number spoils
  // just the progress report; the score beside it is still kept.
  const std::vector<Case> cases = {
      {"signed in", true, boardId, 100.0, true, true},
      {"signed out", false, boardId, 100.0, false, false},
      {"no identifier", true, "", 100.0, false, false},
      {"progress not a number", true, boardId, std::nan(""), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new in-memory backend for each case starts with no rows and nobody signed in, so the row
    // counts below can be exactly 0 or 1.
    start(Mode::Ok, false);
    if (c.signedIn) signIn();
    Answer score;
    Answer progress;
    services->reportScore(1234, c.id, score.callback());
    services->reportProgress(c.id, c.progress, progress.callback());
    EXPECT_EQ(score.calls + progress.calls, 0) << "answered inside the call";
    frames(1);
    EXPECT_EQ(score.calls, 1);
    EXPECT_EQ(progress.calls, 1);
    EXPECT_EQ(score.success, std::optional<bool>(c.scoreKept));
    EXPECT_EQ(progress.success, std::optional<bool>(c.progressKept));
    EXPECT_EQ(services->leaderboard(c.id).size(), c.scoreKept ? 1u : 0u);
    EXPECT_EQ(services->achievements().size(), c.progressKept ? 1u : 0u);
  }
}

TEST_F(LocalGameServicesTest, ProgressIsClampedAndNeverGoesDown) {
  start(Mode::Ok, false);
  signIn();
  struct Step {
    double reported;
    double stored;
  };
  // The stored value is the highest seen so far, after clamping to 0..100: 20 after 40 leaves 40,
  // 150 becomes 100, and 99 then changes nothing. A report that does not raise the value is still
  // answered with success.
  const std::vector<Step> steps = {{-5.0, 0.0}, {40.0, 40.0}, {20.0, 40.0}, {150.0, 100.0}, {99.0, 100.0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.reported);
    Answer answer;
    services->reportProgress(achievementId, step.reported, answer.callback());
    frames(1);
    EXPECT_EQ(answer.success, std::optional<bool>(true));
    const auto rows = services->achievements();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].achievementId, achievementId);
    EXPECT_DOUBLE_EQ(rows[0].progress, step.stored);
  }
}

TEST_F(LocalGameServicesTest, ScoresAndProgressSurviveReopeningBestFirstEqualScoresEarlierFirst) {
  // The largest 64-bit score must come back exactly, so it cannot pass through a floating-point
  // type on its way to the file and back.
  const std::int64_t big = std::numeric_limits<std::int64_t>::max();
  {
    start(Mode::Ok);
    signIn();
    for (std::int64_t score : {std::int64_t{500}, big, std::int64_t{-3}, std::int64_t{500}, std::int64_t{700}}) {
      services->reportScore(score, boardId, nullptr);
    }
    // A higher score on a different board must not show up in the list read below.
    services->reportScore(999999, "another board", nullptr);
    services->reportProgress(achievementId, 100.0, nullptr);
    frames(1);
  }
  // Closes the file, so what is read later comes from disk and not from this backend's memory.
  services.reset();
  {
    auto database = ServicesDatabase::open(folder.string());
    ASSERT_EQ(database->path(), file().string());
    // The row carries a date older than the others but is added last. It still has to come last
    // among the equal scores, so the order of adding decides and not the date.
    database->addScore({boardId, 500, "later", "2000-01-01T00:00:00Z"});
  }
  auto& reopened = start(Mode::Ok);
  const auto rows = reopened.leaderboard(boardId);
  std::vector<std::int64_t> scores;
  for (const auto& row : rows) scores.push_back(row.score);
  EXPECT_EQ(scores, (std::vector<std::int64_t>{big, 700, 500, 500, 500, -3}));
  ASSERT_EQ(rows.size(), 6u);
  // The order is big, 700, then three times 500: the two reported earlier at indexes 2 and 3, and
  // this one at 4.
  EXPECT_EQ(rows[4].player, "later") << "equal scores keep the order they were reported in";
  EXPECT_EQ(rows[0].player, reopened.playerName());
  EXPECT_FALSE(rows[0].player.empty());
  EXPECT_THAT(rows[0].date, ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z"));
  ASSERT_EQ(reopened.achievements().size(), 1u);
  EXPECT_DOUBLE_EQ(reopened.achievements()[0].progress, 100.0);
  EXPECT_FALSE(reopened.isLocalPlayerAuthenticated()) << "sign-in lasts one run";
}

TEST_F(LocalGameServicesTest, WithoutAFolderNothingReachesTheDisk) {
  start(Mode::Ok, false);
  signIn();
  Answer answer;
  services->reportScore(10, boardId, answer.callback());
  frames(1);
  EXPECT_EQ(answer.success, std::optional<bool>(true));
  EXPECT_EQ(services->leaderboard(boardId).size(), 1u);
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(LocalGameServicesTest, AScoreBelowThePlayersHundredBestIsTakenButNotListed) {
  start(Mode::Ok);
  services->enableDebugLogging();
  signIn();
  // Fills the player's list with the scores from 1 up to bestKept, which leaves 1 as the lowest
  // listed score.
  for (int score = 1; score <= ServicesDatabase::bestKept; ++score) services->reportScore(score, boardId, nullptr);
  Answer answer;
  // Equal scores rank by age, so this second 1 comes after the first and falls just off the end of
  // the full list.
  services->reportScore(1, boardId, answer.callback());
  frames(1);

  EXPECT_EQ(answer.success, std::optional<bool>(true)) << "the report was taken, as a server would take it";
  EXPECT_EQ(services->leaderboard(boardId).size(), static_cast<std::size_t>(ServicesDatabase::bestKept));
  EXPECT_THAT(logs.back(), HasSubstr("score 1 is below the player's 100 best; not listed"));
}

// One way to spoil the database file, with the words the warning must contain for it.
struct DamageCase {
  const char* name;
  std::function<void(const fs::path&)> damage;
  const char* reason;
};

TEST_F(LocalGameServicesTest, DamagedFileIsMovedAsideAndTheGameGoesOn) {
  const std::vector<DamageCase> cases = {
      {"garbage bytes", [](const fs::path& f) { test::writeBytes(f, std::string(4096, '\x5a')); }, "not a database"},
      {"text file", [](const fs::path& f) { test::writeBytes(f, "score=1\n"); }, "not a database"},
      {"truncated",
       [](const fs::path& f) {
         {
           // Long player names spread the rows over many pages. Cutting the file in half keeps the
           // header at its start, so it still looks like a database and is reported as malformed
           // instead of as not a database. The inner block closes the file before it is cut.
           auto database = ServicesDatabase::open(f.parent_path().string());
           for (int i = 0; i < 300; ++i) {
             database->addScore({boardId, i, std::string(200, 'p') + std::to_string(i), "d"});
           }
         }
         fs::resize_file(f, fs::file_size(f) / 2);
       },
       "malformed"},
      {"scores of other columns",
       [](const fs::path& f) { exec(f, "CREATE TABLE scores(id INTEGER PRIMARY KEY, score TEXT)"); },
       "scores table has the wrong columns"},
      {"achievements of other columns",
       [](const fs::path& f) {
         exec(f, "CREATE TABLE achievements(id TEXT, progress REAL NOT NULL, date TEXT NOT NULL)");
       },
       "achievements table has the wrong columns"},
  };
  for (const DamageCase& damage : cases) {
    SCOPED_TRACE(damage.name);
    services.reset();
    // Each case starts from an empty folder and an empty log, so exactly one moved file and one
    // warning can be expected.
    fs::remove_all(folder);
    fs::create_directories(folder);
    logs.clear();
    damage.damage(file());
    // Read before the backend starts, to show later that the file was moved aside byte for byte.
    const std::string bytes = test::readBytes(file());

    start(Mode::Ok);

    const auto moved = damagedFiles();
    ASSERT_EQ(moved.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps the raw file contents out of a failure message.
    EXPECT_TRUE(test::readBytes(moved[0]) == bytes) << "the damaged file was changed";
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_THAT(logs[0], HasSubstr("warning: "));
    EXPECT_THAT(logs[0], HasSubstr("moved it to " + moved[0].string()));
    EXPECT_THAT(logs[0], HasSubstr(damage.reason));
    EXPECT_TRUE(services->leaderboard(boardId).empty());

    signIn();
    Answer answer;
    services->reportScore(42, boardId, answer.callback());
    frames(1);
    EXPECT_EQ(answer.success, std::optional<bool>(true));
    // Starting again closes the fresh file and reads it back, so the single row must have reached
    // the disk. This second start finds a sound file and moves nothing more aside.
    EXPECT_EQ(start(Mode::Ok).leaderboard(boardId).size(), 1u) << "the fresh file keeps scores";
    EXPECT_EQ(damagedFiles().size(), 1u);
  }
}

TEST_F(LocalGameServicesTest, FileThatCannotBeWrittenIsLoadedAndLeftAlone) {
  const test::ReachableFolder reachable("local_game_services");
  // The fixture's folder is replaced, so file(), start() and TearDown now work on this one.
  folder = reachable.path() / "data";
  {
    // The rows are written and the database closed while the folder can still be written to.
    auto database = ServicesDatabase::open(folder.string());
    database->addScore({boardId, 900, "earlier", "2000-01-01T00:00:00Z"});
    database->raiseProgress(achievementId, 40.0, "2000-01-01T00:00:00Z");
  }
  // Without write permission on the folder, SQLite cannot create its journal beside the database,
  // and nothing can be moved aside or added.
  fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const auto before = test::folderContents(folder);

  // Root is not held back by permission bits, so the steps that depend on them run through
  // asPlainUser.
  test::asPlainUser([this] {
    start(Mode::Ok);
    ASSERT_EQ(services->leaderboard(boardId).size(), 1u);
    EXPECT_EQ(services->leaderboard(boardId)[0].player, "earlier");
    EXPECT_EQ(services->achievements().size(), 1u);
    signIn();
    Answer score;
    Answer progress;
    services->reportScore(1000, boardId, score.callback());
    services->reportProgress(achievementId, 80.0, progress.callback());
    frames(1);
    EXPECT_EQ(score.success, std::optional<bool>(true)) << "kept for the rest of the run";
    EXPECT_EQ(progress.success, std::optional<bool>(true));
    // The new score joins the one loaded from the file, so the list held in memory starts as a
    // copy of what was on disk.
    EXPECT_EQ(services->leaderboard(boardId).size(), 2u);
    // One warning covers the whole run; the two reports do not add another.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_THAT(logs[0], HasSubstr("cannot be written"));
    EXPECT_THAT(logs[0], HasSubstr("kept in memory only"));
    // The backend is closed inside the block as well, so that anything closing might do to the
    // folder shows up in the comparison that follows.
    services.reset();
  });

  EXPECT_EQ(test::folderContents(folder), before) << "a file was created, moved or changed";
}

TEST_F(LocalGameServicesTest, EverySdkCallIsAnEventAndNoIdentifierIsPrinted) {
  start(Mode::Ok, false);
  services->enableDebugLogging();
  services->activate();
  services->setDefaultLeaderboard(boardId);
  services->authenticateLocalPlayer(nullptr);
  // Lets the sign-in finish first, which places onAuthenticated before the reports in the expected
  // order.
  frames(5, tenth);
  services->reportScore(77, boardId, nullptr);
  services->reportProgress(achievementId, 50.0, nullptr);
  services->showLeaderboardUI();
  services->showAchievementsUI();
  // The reports are answered in this frame, after both screens were asked for, so their two
  // answers end the list.
  frames(1);

  std::vector<std::string> calls;
  for (const auto& e : sdkEvents()) {
    EXPECT_EQ(e["sdk"], "services");
    calls.push_back(e["call"].get<std::string>());
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"enableDebugLogging", "activate", "setDefaultLeaderboard",
                                             "authenticateLocalPlayer", "onAuthenticated", "reportScore",
                                             "reportProgress", "showLeaderboardUI", "showAchievementsUI",
                                             "onScoreReported", "onProgressReported"}));
  // An event says whether an identifier was given, never which one.
  EXPECT_EQ(sdkEvents("setDefaultLeaderboard")[0]["leaderboardIdGiven"], true);
  EXPECT_EQ(sdkEvents("onAuthenticated")[0]["success"], true);
  EXPECT_EQ(sdkEvents("reportScore")[0]["score"], 77);
  EXPECT_EQ(sdkEvents("reportScore")[0]["leaderboardIdGiven"], true);
  EXPECT_EQ(sdkEvents("reportProgress")[0]["progress"], 50.0);
  EXPECT_EQ(sdkEvents("reportProgress")[0]["achievementIdGiven"], true);
  EXPECT_EQ(sdkEvents("onScoreReported")[0]["success"], true);

  // Searches the events of every kind, not just those of the sdk, since an identifier could slip
  // into any of them.
  for (const auto& e : events) {
    const std::string text = e.dump();
    EXPECT_THAT(text, ::testing::Not(HasSubstr(boardId)));
    EXPECT_THAT(text, ::testing::Not(HasSubstr(achievementId)));
  }
  // Debug logging is on: the answers are logged too, still without identifiers.
  EXPECT_THAT(logs, ::testing::Contains(HasSubstr("local player signed in")));
}

TEST_F(LocalGameServicesTest, ScreensOpenOnlyForASignedInPlayer) {
  const auto screens = [this] {
    std::vector<std::string> found;
    for (const auto& e : events) {
      if (e["event"] == "screen") found.push_back(e["screen"].get<std::string>());
    }
    return found;
  };
  start(Mode::Ok, false);
  // Before sign-in the calls are accepted but open nothing.
  services->showLeaderboardUI();
  services->showAchievementsUI();
  EXPECT_TRUE(screens().empty());
  signIn();
  services->showLeaderboardUI();
  services->showAchievementsUI();
  EXPECT_EQ(screens(), (std::vector<std::string>{"leaderboard", "achievements"}));
}

TEST_F(LocalGameServicesTest, PlatformCallsReachTheCurrentBackendAndNothingHappensWithoutOne) {
  Answer answer;
  // With no backend in place the requests are dropped, not queued: the callback stays silent for a
  // full second of frames, and starting a backend later does not bring them back.
  GameServices::authenticateLocalPlayer(answer.callback());
  GameServices::reportScore(5, boardId, answer.callback());
  GameServices::showLeaderboardUI();
  frames(10, tenth);
  EXPECT_EQ(answer.calls, 0);
  EXPECT_FALSE(GameServices::isLocalPlayerAuthenticated());
  EXPECT_TRUE(sdkEvents().empty());

  start(Mode::Ok, false);
  EXPECT_EQ(LocalGameServices::current(), services.get());
  GameServices::setDefaultLeaderboard(boardId);
  GameServices::authenticateLocalPlayer(answer.callback());
  frames(5, tenth);
  EXPECT_EQ(answer.success, std::optional<bool>(true));
  EXPECT_TRUE(GameServices::isLocalPlayerAuthenticated());
  GameServices::reportScore(5, boardId, nullptr);
  // The row can be read straight after the call, without running a frame; only the answer to a
  // report waits. The board is the one set as default above.
  EXPECT_EQ(services->defaultLeaderboard().size(), 1u);

  // A request still waiting when the backend goes is never answered.
  GameServices::authenticateLocalPlayer(answer.callback());
  services.reset();
  EXPECT_EQ(LocalGameServices::current(), nullptr);
  frames(10, tenth);
  // The one call counted here is the earlier sign-in.
  EXPECT_EQ(answer.calls, 1);
  EXPECT_FALSE(GameServices::isLocalPlayerAuthenticated());
}

// The match is exact: upper case, a trailing space, an empty word or a longer word that begins
// with a valid one gives no mode.
TEST(ParseServicesMode, TakesExactlyTheTwoWords) {
  struct Case {
    const char* word;
    std::optional<LocalGameServices::Mode> mode;
  };
  const std::vector<Case> cases = {
      {"ok", Mode::Ok},   {"fail", Mode::Fail},  {"OK", std::nullopt},
      {"", std::nullopt}, {"ok ", std::nullopt}, {"failure", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseServicesMode(c.word), c.mode) << '"' << c.word << '"';
  }
}

}  // namespace
}  // namespace cd::engine
