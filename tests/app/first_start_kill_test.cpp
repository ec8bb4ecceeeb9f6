// The game killed at random moments of its first start, while it creates its databases in a
// new data folder, leaves files that the next launch opens whole, with every save and score
// committed before the kill.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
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

pid_t launch(const fs::path& folder) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execl(CITYDRIFT_BINARY, CITYDRIFT_BINARY, "--headless", "--seconds", "100000", "--data-dir", folder.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

/// Whether the game was still running to be killed.
bool killAndReap(pid_t child) {
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

/// When to kill a game on a new folder, moved after each kill towards the moment it
/// creates its databases, which takes well under a millisecond on a quiet machine.
class CreationAim {
 public:
  int nextUs(std::mt19937& random) {
    return std::clamp(aimUs_ + std::uniform_int_distribution<int>(-spreadUs, spreadUs)(random), 0, latestKillUs);
  }
  void killed(const fs::path& folder) {
    const bool started = fs::exists(folder / engine::ServicesDatabase::fileName);
    std::error_code error;
    const bool finished = fs::file_size(folder / engine::SqliteSettingsStore::fileName, error) > 0 && !error;
    if (finished) aimUs_ -= stepUs;
    if (!started) aimUs_ += stepUs;
    aimUs_ = std::clamp(aimUs_, 0, latestKillUs);
  }

 private:
  static constexpr int spreadUs = 500;
  static constexpr int stepUs = 250;
  int aimUs_ = latestKillUs / 3;
};

TEST(FirstStartKillTest, KilledFirstStartsLeaveWholeStores) {
  const fs::path folder = test::freshTestFolder("first-start-kill") / "data";
  std::mt19937 random(20260104);
  std::uniform_int_distribution<int> anyMomentUs(0, latestKillUs);
  CreationAim aim;
  std::optional<int> kept;
  for (int round = 0; round < rounds && !::testing::Test::HasFailure(); ++round) {
    // Every other launch starts in a new folder, killed as it creates its databases; the
    // launch after it, killed at any moment, must keep what the check then committed.
    const bool fresh = round % 2 == 0;
    if (fresh) {
      fs::remove_all(folder);
      kept.reset();
    }
    const int delay = fresh ? aim.nextUs(random) : anyMomentUs(random);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(delay) + " us");
    const pid_t game = launch(folder);
    ASSERT_GE(game, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    ASSERT_TRUE(killAndReap(game)) << "the game ended on its own";
    if (fresh) aim.killed(folder);

    std::vector<std::string> warnings;
    engine::Runtime runtime;
    runtime.setLogSink([&warnings](LogLevel level, std::string_view text) {
      if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    auto settings = engine::SqliteSettingsStore::open(folder.string());
    EXPECT_EQ(settings->path(), (folder / engine::SqliteSettingsStore::fileName).string());
    runtime.setStore(std::move(settings));
    const auto services = engine::ServicesDatabase::open(folder.string());
    EXPECT_EQ(services->path(), (folder / engine::ServicesDatabase::fileName).string());
    EXPECT_THAT(warnings, ::testing::IsEmpty());

    std::vector<std::int64_t> scores;
    for (const auto& row : services->scores(leaderboard)) scores.push_back(row.score);
    if (kept) {
      EXPECT_EQ(SaveHelper::LoadInt("kept", -1), *kept);
      EXPECT_EQ(scores, std::vector<std::int64_t>{*kept});
    } else {
      EXPECT_FALSE(SaveHelper::HasKey("kept"));
      EXPECT_THAT(scores, ::testing::IsEmpty());
    }

    if (!fresh) continue;
    SaveHelper::SaveInt("kept", round);
    SaveHelper::WriteToDisc();
    EXPECT_EQ(services->addScore({leaderboard, round, "player", "2026-01-04T00:00:00Z"}), engine::ScoreReport::Added);
    kept = round;
  }
}

}  // namespace
}  // namespace cd
