/*
 * Checks the settings store against real files: what it saves and when, and what it does when the
 * file is damaged, belongs to another program, is locked or cannot be written. Changes wait in the
 * store, where reads already see them, until commit(), writeToDisk() or the store's destruction
 * writes them in one transaction. RawDb looks at or disturbs the same file from a second
 * connection. A store that cannot use its file keeps working with an empty path(), and warns once
 * through the runtime's log sink, which the fixture sorts into warnings_ and infos_.
 */
#include "engine/store/sqlite_settings_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"
#include "support/data_files.h"
#include "support/plain_user.h"

namespace cd::engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Entries = std::vector<std::pair<std::string, std::string>>;

/// A second connection to the store's file, as another process would hold it.
class RawDb {
 public:
  explicit RawDb(const fs::path& file) {
    // May create the file, since some tests use it to put a foreign or wrongly shaped database in
    // place before the store opens.
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  }
  ~RawDb() { sqlite3_close_v2(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // True only when the SQL succeeded. Tests that depend on a lock or a trigger assert it;
  // otherwise they could pass without the obstacle.
  bool exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
  // Takes each text up to its first NUL, so it suits only plain keys and values. If the query
  // cannot be prepared the map is empty, so a missing table looks like one without rows.
  std::map<std::string, std::string> rows() {
    std::map<std::string, std::string> result;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "SELECT key, value FROM entries", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
      result.emplace(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                     reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    }
    sqlite3_finalize(statement);
    return result;
  }
  /// Changes whenever another connection commits.
  int dataVersion() {
    // Two values can be compared only when they come from the same connection, so a test keeps one
    // RawDb open throughout.
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &statement, nullptr);
    const int version = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return version;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Local time as eight digits, a dash and six digits: the form the store uses in the name of a file
// it moves aside.
std::string stampAt(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

class SqliteSettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test::freshFolder("sqlite_settings_store");
    runtime_.setLogSink([this](LogLevel level, std::string_view text) {
      (level == LogLevel::Warning ? warnings_ : infos_).emplace_back(text);
    });
  }
  void TearDown() override {
    // A test may leave the folder read-only, which would hinder clearing it later. The error_code
    // overload does not throw if the folder is gone.
    std::error_code error;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, error);
  }

  fs::path file() const { return folder_ / SqliteSettingsStore::fileName; }
  std::unique_ptr<SqliteSettingsStore> open() { return SqliteSettingsStore::open(folder_.string()); }
  // The temporary store closes again once its entries are copied out. Every store not yet
  // destroyed may still hold changes that this does not see.
  Entries reopenEntries() { return open()->entries(); }
  std::vector<fs::path> damagedFiles() const { return test::damagedFiles(folder_, SqliteSettingsStore::fileName); }

  Runtime runtime_;
  fs::path folder_;
  std::vector<std::string> warnings_;
  std::vector<std::string> infos_;
};

TEST_F(SqliteSettingsStoreTest, EntriesSurviveReopenExactly) {
  // Keys and values that would break SQL built from text, and bytes that are not ASCII.
  const Entries saved = {
      {"", "empty key"},
      {"O'Brien\"; DROP TABLE entries; --", "?1 ?2 %s"},
      {"plain", ""},
      {std::string("nul\0inside", 10), std::string("v\0w", 3)},
      {"\xc3\xa9t\xc3\xa9", "\xe2\x82\xac"},
  };
  {
    auto store = open();
    ASSERT_EQ(store->path(), file().string());
    for (const auto& [key, value] : saved) store->setString(key, value);
    store->commit();
  }
  auto store = open();
  Entries sorted = saved;
  // entries() comes ordered by key, byte by byte, which is how std::string compares; the empty key
  // is first and the non-ASCII one last.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(store->entries(), sorted);
  // A stored empty value is a value; only a missing key gives nullopt.
  EXPECT_EQ(store->getString("plain"), std::optional<std::string>(""));
  EXPECT_FALSE(store->getString("missing").has_value());
  EXPECT_TRUE(store->hasKey(""));
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(SqliteSettingsStoreTest, ChangesReachTheFileOnlyAtCommit) {
  auto store = open();
  RawDb other(file());
  // The store sees its own change at once, while the second connection still finds no rows.
  store->setString("a", "1");
  EXPECT_EQ(store->getString("a"), std::optional<std::string>("1"));
  EXPECT_TRUE(other.rows().empty());

  store->commit();
  EXPECT_EQ(other.rows(), (std::map<std::string, std::string>{{"a", "1"}}));

  store->setString("a", "2");
  // writeToDisk() writes pending changes too, with no commit() before it.
  store->writeToDisk();
  EXPECT_EQ(other.rows(), (std::map<std::string, std::string>{{"a", "2"}}));
}

TEST_F(SqliteSettingsStoreTest, NothingIsWrittenWhenNothingChanged) {
  auto store = open();
  store->setString("a", "1");
  store->commit();
  RawDb other(file());
  const int version = other.dataVersion();

  store->commit();
  // Setting the value that is already stored leaves nothing pending, so the next commit does not
  // touch the file.
  store->setString("a", "1");
  EXPECT_FALSE(store->hasPending());
  store->commit();
  EXPECT_EQ(other.dataVersion(), version);

  // The counterpart: a real change does move the version, so the equality above is not just a
  // probe that never reacts.
  store->setString("a", "2");
  store->commit();
  EXPECT_NE(other.dataVersion(), version);
}

TEST_F(SqliteSettingsStoreTest, DestroyedStoreKeepsItsLastFrame) {
  // The temporary store dies at the end of this statement without a commit(), so its destructor
  // has to write the change.
  open()->setString("a", "1");
  EXPECT_EQ(reopenEntries(), (Entries{{"a", "1"}}));
}

TEST_F(SqliteSettingsStoreTest, DeleteAllAndSetsInOneFrameLandTogether) {
  {
    auto store = open();
    store->setString("a", "old");
    store->setString("b", "old");
    store->commit();

    // Order within the frame counts: deleteAll() drops everything before it, stored or pending,
    // and the sets after it survive. Here a and c remain and b is gone even before the commit.
    store->deleteAll();
    store->setString("a", "new");
    store->setString("c", "new");
    EXPECT_FALSE(store->hasKey("b"));
    EXPECT_EQ(store->entries(), (Entries{{"a", "new"}, {"c", "new"}}));
    store->commit();
  }
  EXPECT_EQ(reopenEntries(), (Entries{{"a", "new"}, {"c", "new"}}));

  {
    auto store = open();
    // The reverse order: the pending d goes with the stored a and c, and the destructor writes the
    // empty result.
    store->setString("d", "gone");
    store->deleteAll();
  }
  EXPECT_TRUE(reopenEntries().empty());
}

// A way to spoil the settings file, and the words the store's warning must give as the reason.
struct DamageCase {
  std::string name;
  std::function<void(const fs::path& file)> damage;
  std::string reason;
};

std::vector<DamageCase> damageCases() {
  const auto validDatabase = [](const fs::path& file) {
    auto store = SqliteSettingsStore::open(file.parent_path().string());
    // 500 values of 100 characters are 50,000 bytes, enough for many database pages, so cutting
    // the file in half loses real content. The store closes on return, before the file is cut.
    for (int i = 0; i < 500; ++i) store->setString("key" + std::to_string(i), std::string(100, 'x'));
    store->commit();
  };
  return {
      {"garbage bytes", [](const fs::path& file) { test::writeBytes(file, std::string(4096, '\x5a')); },
       "not a database"},
      {"text file", [](const fs::path& file) { test::writeBytes(file, "player=1\nmoney=10\n"); }, "not a database"},
      {"truncated to its header",
       [&](const fs::path& file) {
         validDatabase(file);
         // SQLite's file header is 100 bytes long, so the file still identifies itself as a
         // database but has no complete first page.
         fs::resize_file(file, 100);
       },
       "malformed"},
      {"truncated halfway",
       [&](const fs::path& file) {
         validDatabase(file);
         fs::resize_file(file, fs::file_size(file) / 2);
       },
       "malformed"},
      {"entries table of other columns",
       [](const fs::path& file) {
         // This and the next two are sound SQLite files whose entries table has the wrong shape.
         // Having a table of that name makes them damaged settings; a database with other tables
         // and no entries table is treated as another program's.
         RawDb db(file);
         db.exec("CREATE TABLE entries(key TEXT, value INTEGER, extra TEXT)");
       },
       "wrong columns"},
      {"entries table without a primary key",
       [](const fs::path& file) {
         RawDb db(file);
         db.exec("CREATE TABLE entries(key TEXT, value TEXT NOT NULL)");
       },
       "wrong columns"},
      {"entries value may be null",
       [](const fs::path& file) {
         RawDb db(file);
         db.exec("CREATE TABLE entries(key TEXT PRIMARY KEY, value TEXT)");
       },
       "wrong columns"},
      {"a folder in its place",
       [](const fs::path& file) {
         fs::create_directory(file);
         // Gives the folder some content, so the test can see that it was moved whole and not
         // emptied.
         test::writeBytes(file / "notes", "the player's");
       },
       "it is a folder, not a regular file"},
      {"a FIFO in its place", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); },
       "it is a FIFO, not a regular file"},
      {"a link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
       "it is a link to a device, not a regular file"},
  };
}

TEST_F(SqliteSettingsStoreTest, DamagedFileIsMovedAsideAndPlayGoesOnEmpty) {
  for (const auto& damage : damageCases()) {
    SCOPED_TRACE(damage.name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    warnings_.clear();
    damage.damage(file());
    // Taken after the damage, so it describes exactly what has to turn up under the new name.
    const auto before = test::folderContents(folder_);

    auto store = open();

    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(store->path(), file().string());
    const auto moved = damagedFiles();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_THAT(moved[0].filename().string(), ::testing::MatchesRegex("settings\\.sqlite\\.damaged-[0-9]{8}-[0-9]{6}"));
    EXPECT_EQ(test::folderContents(folder_)[moved[0].filename().string()], before.at(file().filename().string()))
        << "what was moved aside was changed";
    // symlink_status looks at the entry itself, so the link to /dev/zero is not followed here.
    if (fs::is_directory(fs::symlink_status(moved[0]))) {
      EXPECT_EQ(test::readBytes(moved[0] / "notes"), "the player's");
    }
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_THAT(warnings_[0], HasSubstr("moved it to " + moved[0].string()));
    EXPECT_THAT(warnings_[0], HasSubstr(damage.reason));

    // The old path has to be usable again: the value is written there on reset, and reopening
    // finds a good file, so the warning count stays at one.
    store->setString("after", "damage");
    store.reset();
    EXPECT_EQ(reopenEntries(), (Entries{{"after", "damage"}}));
    EXPECT_EQ(warnings_.size(), 1u);
  }
}

TEST_F(SqliteSettingsStoreTest, ZeroLengthFileIsAnEmptyDatabase) {
  // SQLite takes a file of no bytes for a new, empty database, so this is neither damage nor a
  // reason to warn.
  test::writeBytes(file(), "");
  {
    auto store = open();
    EXPECT_TRUE(store->entries().empty());
    store->setString("a", "1");
  }
  EXPECT_EQ(reopenEntries(), (Entries{{"a", "1"}}));
  EXPECT_TRUE(damagedFiles().empty());
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(SqliteSettingsStoreTest, OurTableBesideOtherTablesIsOurs) {
  {
    RawDb db(file());
    // One foreign table does not make the file foreign as long as a correctly shaped entries table
    // is there.
    db.exec("CREATE TABLE notes(text TEXT); CREATE TABLE entries(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
  }
  open()->setString("a", "1");
  EXPECT_EQ(reopenEntries(), (Entries{{"a", "1"}}));
  EXPECT_TRUE(damagedFiles().empty());
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(SqliteSettingsStoreTest, AnotherProgramsDatabaseIsLeftAsItWasAndPlayIsInMemory) {
  struct Case {
    const char* name;
    bool linked;
    const char* journal;
  };
  // WAL mode is recorded in the database file, and merely reading such a file normally creates a
  // log and an index beside it. With a link, those would appear in the target's folder, so both
  // folders are compared.
  const std::vector<Case> cases = {
      {"in the folder", false, "DELETE"},
      {"in the folder, keeping a log", false, "WAL"},
      {"through a link", true, "DELETE"},
      {"through a link, keeping a log", true, "WAL"},
  };
  const fs::path elsewhere = folder_ / "elsewhere";
  const fs::path data = folder_ / "data";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(elsewhere);
    fs::remove_all(data);
    fs::create_directories(elsewhere);
    fs::create_directories(data);
    warnings_.clear();
    const fs::path theirs = (c.linked ? elsewhere : data) / SqliteSettingsStore::fileName;
    {
      // The connection closes with this block, so the listings below are taken with no one using
      // the file.
      RawDb db(theirs);
      db.exec(std::string("PRAGMA journal_mode = ") + c.journal + "; CREATE TABLE notes(text TEXT)");
    }
    if (c.linked) fs::create_symlink(theirs, data / SqliteSettingsStore::fileName);
    const auto before = test::folderContents(data);
    const auto beforeElsewhere = test::folderContents(elsewhere);

    auto store = SqliteSettingsStore::open(data.string());
    // An empty path means the store is in memory, where setting, committing and reading go on as
    // usual.
    EXPECT_TRUE(store->path().empty());
    EXPECT_TRUE(store->entries().empty());
    store->setString("played", "on");
    store->commit();
    EXPECT_EQ(store->getString("played"), std::optional<std::string>("on"));
    // Destroyed before the folders are compared, because the destructor writes too.
    store.reset();

    ASSERT_EQ(warnings_.size(), 1u);
    // The warning names the path in the data folder, even when the database is really behind a
    // link.
    EXPECT_THAT(warnings_[0], HasSubstr((data / SqliteSettingsStore::fileName).string() +
                                        " is another program's database (it holds other tables and none of ours)"));
    EXPECT_EQ(test::folderContents(data), before) << "a file was created, moved or changed";
    EXPECT_EQ(test::folderContents(elsewhere), beforeElsewhere) << "a file was created, moved or changed";
  }
}

TEST_F(SqliteSettingsStoreTest, SideFilesMoveWithTheDamagedFile) {
  test::writeBytes(file(), std::string(4096, '\x5a'));
  test::writeBytes(folder_ / "settings.sqlite-wal", "old log");
  test::writeBytes(folder_ / "settings.sqlite-shm", "old index");

  auto store = open();
  const auto moved = damagedFiles();
  ASSERT_EQ(moved.size(), 1u);
  // The log may hold commits that are not in the main file, so it keeps its bytes and its suffix
  // under the new name. Left behind, it would lie beside the new database as though it were that
  // one's log.
  EXPECT_EQ(test::readBytes(moved[0].string() + "-wal"), "old log");
  // The index is rebuilt from the log whenever the log is read, so only its move counts.
  EXPECT_TRUE(fs::exists(moved[0].string() + "-shm"));
  store->setString("a", "1");
  store->commit();
  EXPECT_EQ(RawDb(file()).rows(), (std::map<std::string, std::string>{{"a", "1"}}));
}

TEST_F(SqliteSettingsStoreTest, DamagedNameTakenGetsANumber) {
  // Both the current and the next second's names are taken, so the move cannot dodge
  // the clash by crossing a second boundary.
  // A name whose side file alone is left over counts as taken too.
  const std::time_t now = std::time(nullptr);
  const std::string base = "settings.sqlite.damaged-";
  for (std::time_t when : {now, now + 1}) test::writeBytes(folder_ / (base + stampAt(when)), "earlier");
  test::writeBytes(folder_ / (base + stampAt(now) + "-1-wal"), "earlier side file");
  const auto before = damagedFiles();
  test::writeBytes(file(), std::string(4096, '\x5a'));

  open();

  std::vector<fs::path> added;
  // Only names that were not there before count, which separates the file just moved from the
  // earlier ones.
  for (const auto& path : damagedFiles()) {
    if (std::find(before.begin(), before.end(), path) == before.end()) added.push_back(path);
  }
  ASSERT_EQ(added.size(), 1u);
  const std::string name = added[0].filename().string();
  // Within second now, the plain name is taken and -1 is taken by its lone side file, which leaves
  // -2. One second later only the plain name is taken, which leaves -1.
  EXPECT_TRUE(name == base + stampAt(now) + "-2" || name == base + stampAt(now + 1) + "-1") << name;
  EXPECT_EQ(test::readBytes(added[0]), std::string(4096, '\x5a'));
}

TEST_F(SqliteSettingsStoreTest, NoWritableFolderMeansMemoryOnly) {
  const fs::path blocker = folder_ / "blocker";
  // A regular file in the middle of the path stops the folder from being created for every user,
  // root included, so no permissions have to be changed.
  test::writeBytes(blocker, "a file where a folder should be");
  auto store = SqliteSettingsStore::open((blocker / "data").string());

  EXPECT_TRUE(store->path().empty());
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_THAT(warnings_[0], HasSubstr((blocker / "data").string()));
  EXPECT_THAT(warnings_[0], HasSubstr("kept in memory only"));
  store->setString("a", "1");
  store->commit();
  EXPECT_EQ(store->getString("a"), std::optional<std::string>("1"));
}

TEST_F(SqliteSettingsStoreTest, StoreThatCannotBeWrittenIsLoadedOnceAndLeftAlone) {
  const test::ReachableFolder reachable("sqlite_settings_store");
  // From here on file() and open() work in this folder, because both go through folder_.
  folder_ = reachable.path() / "data";
  fs::create_directories(folder_);
  const auto saved = [](const fs::path& file) {
    auto store = SqliteSettingsStore::open(file.parent_path().string());
    // No commit here: the store writes both values as it is destroyed at the end of the lambda.
    store->setString("money", "1250");
    store->setString("car", "3");
  };
  // A killed game leaves its last frames in the log and the log's index beside the file.
  const auto savedInTheLog = [](const fs::path& file) {
    test::asIfKilledAfter([&file] {
      std::shared_ptr<SqliteSettingsStore> store = SqliteSettingsStore::open(file.parent_path().string());
      store->setString("money", "1250");
      store->commit();
      store->setString("car", "3");
      store->commit();
      return store;
    });
    // Were the log empty, the values would be in the main file and the cases built on this would
    // not test reading a log.
    ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
  };
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms readWrite = readOnly | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  // The execute bits let files in the folder be reached by name; without write bits nothing can be
  // created, renamed or removed in it.
  const fs::perms readOnlyFolder = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  const Entries purse = {{"car", "3"}, {"money", "1250"}};
  // make prepares the path while the folder is still writable, then the permissions are applied.
  // No file permissions means make's result is left as it is. All parts of warning must be found
  // in the one message.
  struct Case {
    std::string name;
    std::function<void(const fs::path& file)> make;
    fs::perms folder;
    std::optional<fs::perms> file;
    Entries loaded;
    std::vector<std::string> warning;
  };
  const std::vector<Case> cases = {
      {"read-only file", saved, fs::perms::all, readOnly, purse, {"cannot be written", "nothing will be saved"}},
      {"read-only folder", saved, readOnlyFolder, readWrite, purse, {"cannot be written", "nothing will be saved"}},
      {"log left by a killed game in a read-only folder",
       savedInTheLog,
       readOnlyFolder,
       std::nullopt,
       purse,
       {"cannot be written", "nothing will be saved"}},
      {"log without its index in a read-only folder",
       [&](const fs::path& file) {
         savedInTheLog(file);
         // Without the index the store has to find the committed values from the log alone, in a
         // folder where no new index can be created.
         fs::remove(file.string() + "-shm");
       },
       readOnlyFolder,
       std::nullopt,
       purse,
       {"cannot be written", "nothing will be saved"}},
      {"FIFO in a read-only folder",
       [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); },
       readOnlyFolder,
       std::nullopt,
       {},
       {"is damaged (it is a FIFO, not a regular file)", "cannot be moved aside"}},
      {"another program's database in a read-only folder",
       [](const fs::path& file) { RawDb(file).exec("CREATE TABLE notes(text TEXT)"); },
       readOnlyFolder,
       std::nullopt,
       {},
       {"is another program's database", "kept in memory only"}},
      {"damaged file in a read-only folder",
       [](const fs::path& file) { test::writeBytes(file, std::string(4096, 'Z')); },
       readOnlyFolder,
       std::nullopt,
       {},
       {"is damaged", "cannot be moved aside", "kept in memory only"}},
      {"no file in a read-only folder",
       [](const fs::path&) {},
       readOnlyFolder,
       std::nullopt,
       {},
       {"cannot create settings file", "kept in memory only"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case may have taken away the write permission, without which remove_all could
    // not delete the folder's contents.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    c.make(file());
    if (c.file) fs::permissions(file(), *c.file);
    // Comes last, since make has to create files in the folder. The listing after it is what the
    // store must leave unchanged.
    fs::permissions(folder_, c.folder);
    const auto before = test::folderContents(folder_);

    // Root is not held back by permission bits, so the store has to run as an ordinary user for
    // these cases to mean anything.
    test::asPlainUser([&] {
      auto store = open();
      EXPECT_TRUE(store->path().empty());
      EXPECT_EQ(store->entries(), c.loaded);
      // Frames go on committing; none of them may warn again.
      for (const char* value : {"on", "and on"}) {
        store->setString("played", value);
        store->commit();
        // A second commit with nothing new, as in a frame without changes, must be as quiet as the
        // first.
        store->commit();
      }
      store->writeToDisk();
      EXPECT_EQ(store->getString("played"), std::optional<std::string>("and on"));
      // Inside the block, so the destructor's attempt to write happens under the same user and its
      // warnings would be counted below.
      store.reset();
      ASSERT_EQ(warnings_.size(), 1u);
      for (const std::string& part : c.warning) EXPECT_THAT(warnings_[0], HasSubstr(part));
    });

    EXPECT_EQ(test::folderContents(folder_), before) << "a file was created, moved or changed";
  }
}

TEST_F(SqliteSettingsStoreTest, SnapshotReadsAFolderWhoseNameMeansSomethingInAnAddress) {
  // In a file address, ? starts the options, # the fragment and %41 stands for A. Unescaped, the
  // name would end at "what" and mode=rwc would be read as an option to create the file.
  const fs::path odd = folder_ / "what?mode=rwc#%41 b";
  SqliteSettingsStore::open(odd.string())->setString("money", "1250");

  std::string problem;
  const auto snapshot = SqliteSettingsStore::openSnapshot(odd.string(), problem);

  ASSERT_NE(snapshot, nullptr) << problem;
  EXPECT_EQ(snapshot->entries(), (Entries{{"money", "1250"}}));
  // The odd folder is still the only entry, so nothing was created under a shortened name.
  EXPECT_EQ(test::folderContents(folder_), (std::map<std::string, std::string>{{odd.filename().string(), "folder"}}));
}

TEST_F(SqliteSettingsStoreTest, CommitBlockedByAnotherWriterKeepsPendingWork) {
  auto store = open();
  store->setString("kept", "1");
  store->commit();

  RawDb other(file());
  // Takes SQLite's write lock without changing anything, so other connections can read but not
  // commit.
  ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
  store->deleteAll();
  store->setString("a", "1");
  store->commit();
  store->setString("b", "2");
  // The second failed commit keeps what the first one left: the pending work is now deleteAll, a
  // and b, and entries() already shows the outcome.
  store->commit();

  ASSERT_EQ(warnings_.size(), 1u) << "one warning for a run of failed commits";
  EXPECT_THAT(warnings_[0], HasSubstr("cannot save settings"));
  EXPECT_TRUE(store->hasPending());
  EXPECT_EQ(store->entries(), (Entries{{"a", "1"}, {"b", "2"}}));

  ASSERT_TRUE(other.exec("COMMIT"));
  // The old row is still there, so neither failed commit had removed anything.
  EXPECT_EQ(other.rows(), (std::map<std::string, std::string>{{"kept", "1"}}));
  // With the lock gone, one commit writes the whole backlog. Its success is logged and ends the
  // run of failures, which is why the next failure warns again.
  store->commit();
  EXPECT_FALSE(store->hasPending());
  EXPECT_EQ(other.rows(), (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
  EXPECT_THAT(infos_, ::testing::Contains("settings saved again"));

  // A later run of failures is reported again.
  ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
  store->setString("c", "3");
  store->commit();
  EXPECT_EQ(warnings_.size(), 2u);
  // Releases the lock so that the store, which still has c pending, is not blocked when it is
  // destroyed.
  ASSERT_TRUE(other.exec("ROLLBACK"));
}

TEST_F(SqliteSettingsStoreTest, CommitFailingHalfwayLeavesTheFileAsItWas) {
  auto store = open();
  store->setString("kept", "1");
  store->commit();

  // Fails on the last write of the transaction, after the delete and another write.
  RawDb other(file());
  // RAISE(ABORT) makes the insert of z fail with the text "refused", which the warning has to pass
  // on.
  ASSERT_TRUE(other.exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON entries WHEN NEW.key = 'z' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  store->deleteAll();
  store->setString("a", "1");
  store->setString("z", "2");
  store->commit();

  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_THAT(warnings_[0], HasSubstr("refused"));
  // The delete and the insert of a had already run inside the transaction, so kept is still there
  // only because they were rolled back.
  EXPECT_EQ(other.rows(), (std::map<std::string, std::string>{{"kept", "1"}}));

  ASSERT_TRUE(other.exec("DROP TRIGGER refuse"));
  // Nothing is set again: the failed commit left the delete and both values pending, and this one
  // applies them.
  store->commit();
  EXPECT_EQ(other.rows(), (std::map<std::string, std::string>{{"a", "1"}, {"z", "2"}}));
}

TEST_F(SqliteSettingsStoreTest, MemoryStoreWorksWithoutAFile) {
  auto store = SqliteSettingsStore::openMemory();
  EXPECT_TRUE(store->path().empty());
  store->setString("b", "2");
  store->setString("a", "1");
  store->commit();
  // Clears values that were already committed, so commit() and deleteAll() work in memory as they
  // do with a file.
  store->deleteAll();
  store->setString("c", "3");
  store->commit();
  EXPECT_EQ(store->entries(), (Entries{{"c", "3"}}));
  EXPECT_TRUE(fs::is_empty(folder_));
  // Memory was asked for here, so unlike the fallback from an unusable file there is nothing to
  // warn about.
  EXPECT_TRUE(warnings_.empty());
}

}  // namespace
}  // namespace cd::engine
