// The game killed at random moments of its first start, while it creates its databases in a
// new data folder, leaves files that the next launch opens whole, with every save and score
// committed before the kill.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/store/services_database.h"
#include "engine/store/sqlite_settings_store.h"
#include "program_runner.h"
#include "state/save_helper.h"

namespace cd {
namespace {

namespace fs = std::filesystem;

constexpr int rounds = 200;
constexpr int latestKillUs = 30'000;
const char* leaderboard = "kills";

/// Starts the game on folder, kills it after delayUs microseconds, and reaps it.
bool launchAndKill(const fs::path& folder, int delayUs) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(CITYDRIFT_BINARY, CITYDRIFT_BINARY, "--headless", "--seconds", "100000", "--data-dir", folder.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(FirstStartKillTest, KilledFirstStartsLeaveWholeStores) {
  const fs::path folder = test::freshTestFolder("first-start-kill") / "data";
  std::mt19937 random(20260104);
  std::uniform_int_distribution<int> delayUs(0, latestKillUs);
  std::vector<int> committed;
  for (int round = 0; round < rounds && !::testing::Test::HasFailure(); ++round) {
    // Every other launch starts in a new folder; the next one finds what the check kept.
    if (round % 2 == 0) {
      fs::remove_all(folder);
      committed.clear();
    }
    const int delay = delayUs(random);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(delay) + " us");
    ASSERT_TRUE(launchAndKill(folder, delay)) << "the game ended on its own";

    std::vector<std::string> warnings;
    engine::Runtime runtime;
    runtime.setLogSink([&warnings](LogLevel level, std::string_view text) {
      if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    runtime.setStore(engine::SqliteSettingsStore::open(folder.string()));
    const auto services = engine::ServicesDatabase::open(folder.string());
    EXPECT_THAT(warnings, ::testing::IsEmpty());
    EXPECT_EQ(services->path(), (folder / engine::ServicesDatabase::fileName).string());

    std::vector<std::int64_t> scores;
    for (const auto& row : services->scores(leaderboard)) scores.push_back(row.score);
    std::vector<std::int64_t> expectedScores;
    for (int earlier : committed) {
      const std::string key = "kept" + std::to_string(earlier);
      EXPECT_TRUE(SaveHelper::HasKey(key)) << key;
      EXPECT_EQ(SaveHelper::LoadInt(key, -1), earlier) << key;
      expectedScores.insert(expectedScores.begin(), earlier);
    }
    EXPECT_EQ(scores, expectedScores);

    SaveHelper::SaveInt("kept" + std::to_string(round), round);
    SaveHelper::WriteToDisc();
    EXPECT_EQ(services->addScore({leaderboard, round, "player" + std::to_string(round), "2026-01-04T00:00:00Z"}),
              engine::ScoreReport::Added);
    committed.push_back(round);
  }
}

}  // namespace
}  // namespace cd
