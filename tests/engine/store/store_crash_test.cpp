// A process killed at any moment of its frames leaves a save in which every logical
// entry is whole (both copies, agreeing) and every reported frame is kept.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/store/sqlite_settings_store.h"
#include "state/save_helper.h"
#include "state/string_encryptor.h"

namespace cd::engine {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Rewritten every frame with the frame number; "once" + N is written in frame N only.
const std::vector<std::string> everyFrameKeys = {"frameA", "frameText", "frameB"};
std::string onceKey(std::int32_t frame) { return "once" + std::to_string(frame); }

/// Saves and commits frame after frame, continuing the save it finds, reporting each
/// committed frame on reportFd, until it is killed.
[[noreturn]] void runFrames(const std::string& folder, int reportFd) {
  {
    Runtime runtime;
    runtime.setStore(SqliteSettingsStore::open(folder));
    for (std::int32_t frame = SaveHelper::LoadInt("frameA", -1) + 1; frame < 100'000'000; ++frame) {
      SaveHelper::SaveInt("frameA", frame);
      SaveHelper::SaveInt(onceKey(frame), frame);
      SaveHelper::SaveString("frameText", std::to_string(frame));
      SaveHelper::SaveInt("frameB", frame);
      runtime.step(1.0f / 60.0f);
      if (write(reportFd, &frame, sizeof frame) != sizeof frame) break;
    }
  }
  _exit(0);
}

/// The last frame the child reported before it died; reading also keeps the pipe from
/// filling up and stalling the child.
class FrameReports {
 public:
  explicit FrameReports(int fd) : fd_(fd) {}
  /// Reads until the deadline (or the end of the pipe when deadline is nullopt), or, with
  /// untilReport, until a report arrives.
  void readUntil(std::optional<Clock::time_point> deadline, bool untilReport = false) {
    const std::int32_t before = last_;
    while (!(untilReport && last_ != before)) {
      int waitMs = -1;
      if (deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
        if (left <= 0) return;
        waitMs = static_cast<int>(left);
      }
      pollfd poller{fd_, POLLIN, 0};
      if (poll(&poller, 1, waitMs) <= 0) continue;
      char chunk[4096];
      const ssize_t got = read(fd_, chunk, sizeof chunk);
      if (got <= 0) return;
      pending_.append(chunk, static_cast<std::size_t>(got));
      while (pending_.size() >= sizeof(std::int32_t)) {
        std::memcpy(&last_, pending_.data(), sizeof last_);
        pending_.erase(0, sizeof last_);
      }
    }
  }
  std::int32_t last() const { return last_; }
  void setLast(std::int32_t frame) { last_ = frame; }

 private:
  int fd_;
  std::string pending_;
  std::int32_t last_ = -1;
};

/// The logical value of name read from the physical entries, checking that its two
/// copies are both there and agree, or both missing.
std::optional<std::string> wholeEntry(const std::map<std::string, std::string>& physical, const std::string& name) {
  const auto primary = physical.find(StringEncryptor::EncryptStr(name));
  const auto control = physical.find(StringEncryptor::EncryptStrControl(name));
  const bool hasPrimary = primary != physical.end();
  const bool hasControl = control != physical.end();
  EXPECT_EQ(hasPrimary, hasControl) << "only one copy of " << name;
  if (!hasPrimary || !hasControl) return std::nullopt;
  const std::string value = StringEncryptor::DecryptStr(primary->second);
  EXPECT_EQ(value, StringEncryptor::DecryptStrControl(control->second)) << "copies of " << name << " disagree";
  return value;
}

/// Checks the save after a kill and returns the frame it holds (-1 for none).
std::int32_t checkSave(const std::string& folder, std::int32_t lastReported) {
  auto store = SqliteSettingsStore::open(folder);
  EXPECT_EQ(store->path(), (fs::path(folder) / SqliteSettingsStore::fileName).string()) << "save was not reopened";
  const auto entries = store->entries();
  const std::map<std::string, std::string> physical(entries.begin(), entries.end());

  std::vector<std::optional<std::string>> frames;
  for (const auto& key : everyFrameKeys) frames.push_back(wholeEntry(physical, key));
  for (const auto& value : frames) EXPECT_EQ(value, frames[0]) << "every-frame keys hold different frames";
  const std::int32_t saved = frames[0] ? std::stoi(*frames[0]) : -1;
  // The child may die after a commit and before reporting it.
  EXPECT_GE(saved, lastReported);
  EXPECT_LE(saved, lastReported + 1);

  for (std::int32_t frame = 0; frame <= saved + 1; ++frame) {
    const auto once = wholeEntry(physical, onceKey(frame));
    if (frame <= saved) {
      EXPECT_EQ(once, std::to_string(frame)) << onceKey(frame);
    } else {
      EXPECT_FALSE(once.has_value()) << onceKey(frame) << " belongs to a frame that was not committed";
    }
  }
  // Nothing half-written from a frame beyond the saved one.
  EXPECT_EQ(physical.size(), 2 * (everyFrameKeys.size() + static_cast<std::size_t>(saved + 1)));
  return saved;
}

TEST(StoreCrashTest, KilledProcessLeavesWholeFrames) {
  const fs::path folder = fs::path(CITYDRIFT_TEST_TMP) / "store_crash";
  fs::remove_all(folder);
  fs::create_directories(folder);

  std::vector<std::string> warnings;
  Runtime runtime;
  runtime.setLogSink([&warnings](LogLevel level, std::string_view text) {
    if (level == LogLevel::Warning) warnings.emplace_back(text);
  });

  std::int32_t saved = -1;
  for (int delayMs : {30, 95, 160, 230, 300}) {
    SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      runFrames(folder.string(), fds[1]);
    }
    close(fds[1]);

    FrameReports reports(fds[0]);
    reports.setLast(saved);
    // The delays count from the child's first frame, so that a slow start on a busy machine
    // (opening the store) does not eat them up.
    reports.readUntil(Clock::now() + std::chrono::seconds(10), true);
    reports.readUntil(Clock::now() + std::chrono::milliseconds(delayMs));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    reports.readUntil(std::nullopt);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own";

    const std::int32_t before = saved;
    saved = checkSave(folder.string(), reports.last());
    EXPECT_GE(saved, before) << "a committed frame was lost";
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(saved, 0) << "no frame was ever committed";
  EXPECT_THAT(warnings, ::testing::IsEmpty());
}

}  // namespace
}  // namespace cd::engine
