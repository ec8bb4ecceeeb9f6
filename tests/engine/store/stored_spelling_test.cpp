// Saves made now spell their entries byte for byte as the stores that players already have.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/store/sqlite_settings_store.h"
#include "state/save_helper.h"
#include "support/data_files.h"

namespace cd::engine {
namespace {

namespace fs = std::filesystem;

// Each entry is loaded and saved back with the value it already holds. Anything pending after that
// means its name or value was spelled differently from the file.
TEST(StoredSpellingTest, SavingWhatAnOldStoreHoldsChangesNoByteOfIt) {
  const fs::path folder = fs::path(CITYDRIFT_TEST_TMP) / "stored-spelling";
  fs::remove_all(folder);
  test::unpackFixture("store-after-two-kills", folder);
  std::string problem;
  auto snapshot = SqliteSettingsStore::openSnapshot(folder.string(), problem);
  ASSERT_NE(snapshot, nullptr) << problem;
  const auto before = snapshot->entries();
  // Taken before the move, which leaves snapshot null; it is good only while the runtime keeps the
  // store.
  SqliteSettingsStore& store = *snapshot;
  Runtime runtime;
  runtime.setStore(std::move(snapshot));

  const std::vector<std::pair<std::string, std::string>> saved = {
      {"bbbfdt5445", "7500"}, {"dsbbbfd425", "1"}, {"hbugu4441b", "True"}, {"ybnoomqq28", "0.4081"}};
  for (const auto& [name, value] : saved) {
    // A name that is not found in the store comes back as "absent" and fails here.
    EXPECT_EQ(SaveHelper::LoadString(name, "absent"), value) << name;
    SaveHelper::SaveString(name, value);
    EXPECT_FALSE(store.hasPending()) << name << " is spelled otherwise than the file holds it";
  }
  // Compares the whole store, so entries outside the list count too.
  EXPECT_EQ(store.entries(), before);
}

}  // namespace
}  // namespace cd::engine
