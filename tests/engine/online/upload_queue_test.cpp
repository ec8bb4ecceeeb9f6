/*
 * Exercises the queue of finished races kept on disk: adding, changing state, removing, and
 * reopening from the same folder. The fixture gives each test a fresh folder, and the log it
 * collects shows whether opening was quiet.
 */
#include "engine/store/upload_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine_fixture.h"
#include "support/data_files.h"

namespace cd::engine {
namespace {

namespace fs = std::filesystem;

class UploadQueueTest : public test::EngineTest {
 protected:
  void SetUp() override { folder = test::freshFolder("upload_queue"); }
  fs::path folder;
};

QueuedRun race(const std::string& run, std::int64_t score) {
  // The recording has a zero byte in its middle, so a store that treats it as text would lose the
  // end.
  return {run, "citydrift 0.1", R"({"score":1})", std::string("\x78\x9c\x00zz", 5), "ab", RunState::Queued, {}, score,
          1};
}

TEST_F(UploadQueueTest, ARaceQueuedIsThereAfterAReopenWithItsBytes) {
  {
    // The inner scope closes this queue, so what the second open finds must come from the file.
    auto queue = UploadQueue::open(folder.string());
    ASSERT_TRUE(queue->add(race("r1", 10)));
    ASSERT_TRUE(queue->add(race("r2", 20)));
    // The same run again changes nothing.
    ASSERT_TRUE(queue->add(race("r1", 99)));
    ASSERT_TRUE(queue->setState("r2", RunState::Pending));
  }
  auto queue = UploadQueue::open(folder.string());
  const auto left = queue->unfinished();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].run, "r1");
  // The second add of r1 succeeded but its score of 99 was not taken.
  EXPECT_EQ(left[0].score, 10);
  EXPECT_EQ(left[0].recording, std::string("\x78\x9c\x00zz", 5));
  EXPECT_EQ(left[1].state, RunState::Pending);
  ASSERT_TRUE(queue->setState("r1", RunState::Rejected, "why"));
  EXPECT_EQ(queue->find("r1")->reason, "why");
  // A rejected run keeps its entry and reason but gives up its recording.
  EXPECT_EQ(queue->find("r1")->recording, "");
  ASSERT_TRUE(queue->remove("r2"));
  EXPECT_TRUE(queue->unfinished().empty());
  // Only r1 is left: finished runs still count as recent, removed ones do not.
  EXPECT_EQ(queue->recent(5).size(), 1u);
  EXPECT_TRUE(logs.empty());
}

TEST_F(UploadQueueTest, ADamagedQueueIsMovedAsideWithOneWarning) {
  test::writeBytes(folder / UploadQueue::fileName, std::string(4096, 'x'));
  auto queue = UploadQueue::open(folder.string());
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_THAT(logs[0], ::testing::HasSubstr("upload queue"));
  EXPECT_EQ(test::damagedFiles(folder, UploadQueue::fileName).size(), 1u);
  // The queue opened in place of the damaged one is empty and usable.
  EXPECT_TRUE(queue->add(race("r", 1)));
  EXPECT_EQ(queue->unfinished().size(), 1u);
}

}  // namespace
}  // namespace cd::engine
