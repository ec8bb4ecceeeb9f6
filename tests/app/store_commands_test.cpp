// The support commands that read the data folder (save show, save reset, leaderboard), run
// as the real program: what they print, their exit codes, and that a folder they only read
// is left exactly as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/store/services_database.h"
#include "engine/store/sqlite_settings_store.h"
#include "program_runner.h"
#include "services/game_services_ids.h"
#include "state/save_constants.h"
#include "state/save_helper.h"
#include "support/data_files.h"
#include "support/fresh_process.h"
#include "support/plain_user.h"

namespace cd {
namespace {

namespace fs = std::filesystem;
using test::runProgramApart;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Creates the file if it is not there and runs all the statements in `sql`. An assertion that
// fails here returns from this helper only, not from the test that called it.
void exec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close_v2(db);
}

// Counts line ends, so a result of 1 means one line that is properly terminated.
int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

/// One of the two files, as the game writes it: the open store or database, which keeps
/// what was written, is returned to the caller, who decides when (or whether) it closes.
struct DataFile {
  // Relative to the data folder. Tests also append "-wal" and "-shm" to it to reach SQLite's log
  // and index files.
  const char* fileName;
  // Rows past the first are filler that no reading command shows; with none the file is
  // only opened, which writes its tables.
  std::function<std::shared_ptr<void>(const fs::path& data, int rows)> write;
  const char* wrongColumns;  // our table, with columns of another shape
  // The first must be a command that prints `shown` and changes nothing, since the tests of
  // healthy files run only that one.
  std::vector<std::string> readingCommands;
  // Compared with the whole of standard output, so it includes the tabs and the final line end.
  std::string shown;  // what a reading command prints of one row written
};

// The holders are returned as shared_ptr<void>, which hides their type but still destroys them
// properly. Dropping the last one therefore closes the store.
std::vector<DataFile> dataFiles() {
  const auto settings = [](const fs::path& data, int rows) -> std::shared_ptr<void> {
    auto runtime = std::make_shared<engine::Runtime>();
    runtime->setStore(engine::SqliteSettingsStore::open(data.string()));
    // SaveInt is handed no store, so the runtime and its store have to be set up before this call.
    if (rows > 0) SaveHelper::SaveInt(SaveConstants::totalMoney, 1250);
    // With 300 rows this adds 299 values of 100 characters, about 30 kB, so a file cut in half
    // really loses pages.
    for (int i = 1; i < rows; ++i) runtime->store().setString("filler" + std::to_string(i), std::string(100, 'x'));
    // Written out now rather than left to the closing, because some callers end the process while
    // the store is still open.
    runtime->store().writeToDisk();
    return runtime;
  };
  const auto services = [](const fs::path& data, int rows) -> std::shared_ptr<void> {
    std::shared_ptr<engine::ServicesDatabase> database = engine::ServicesDatabase::open(data.string());
    // A fixed date and name, since the printed line is compared character by character.
    if (rows > 0) database->addScore({GameServicesIds::leaderboard_scores, 900, "earlier", "2000-01-01T00:00:00Z"});
    for (int i = 1; i < rows; ++i) {
      // Filler goes to another board, so the leaderboard command has just the one row to print.
      database->addScore({"another board", i, std::string(200, 'p') + std::to_string(i), "d"});
    }
    return database;
  };
  // The settings store comes first; the reset test takes it with front().
  return {
      {engine::SqliteSettingsStore::fileName,
       settings,
       "CREATE TABLE entries(key TEXT, value INTEGER, extra TEXT)",
       {"save show", "save reset --yes"},
       "bbbfdt5445\t1250\tok\n"},
      {engine::ServicesDatabase::fileName,
       services,
       "CREATE TABLE scores(id INTEGER PRIMARY KEY, score TEXT)",
       {"leaderboard"},
       "1\t900\tearlier\t2000-01-01T00:00:00Z\n"},
  };
}

class StoreCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = test::freshTestFolder("store-commands"); }
  // One test takes the write permission from the data folder, and leaving it so would hinder a
  // later removal. The error code keeps a folder that is not there from throwing.
  void TearDown() override {
    std::error_code error;
    fs::permissions(data(), fs::perms::owner_all, fs::perm_options::add, error);
  }

  // Worked out from `dir` on each call, so a test that reassigns `dir` moves run and freshData
  // along with it.
  fs::path data() const { return dir / "data"; }
  // Removing the folder removes links in it but not what they lead to, so tests that use a folder
  // beside it must clear that one themselves.
  void freshData() {
    fs::remove_all(data());
    fs::create_directories(data());
  }
  // The data folder is appended after the command, and standard output and error are kept apart in
  // the result.
  test::ProgramResult run(const std::string& command) const {
    return runProgramApart(command + " --data-dir " + data().string(), program);
  }

  fs::path dir;
  // Replaceable, because a test that runs as another user needs a program that user can reach.
  fs::path program = CITYDRIFT_BINARY;
};

TEST_F(StoreCommandsTest, FileThatCannotBeReadAsItIsIsReportedInOneLineAndLeftAlone) {
  // `make` receives the path the file should have and builds the damage there; `reason` is a part
  // of the error line that tells this damage from others.
  struct Damage {
    const char* name;
    std::function<void(const DataFile& kind, const fs::path& file)> make;
    const char* reason;
  };
  const auto truncatedTo = [](const fs::path& file, std::uintmax_t size) { fs::resize_file(file, size); };
  const std::vector<Damage> damages = {
      {"not a database", [](const DataFile&, const fs::path& file) { test::writeBytes(file, std::string(4096, 'Z')); },
       "not a database"},
      {"a text file", [](const DataFile&, const fs::path& file) { test::writeBytes(file, "money=1250\n"); },
       "not a database"},
      {"truncated to its header",
       [&](const DataFile& kind, const fs::path& file) {
         // The returned holder is a temporary, destroyed at the end of this statement, so the
         // store is closed before its file is cut.
         kind.write(file.parent_path(), 300);
         // An SQLite database header is 100 bytes long: the file still identifies itself as a
         // database, but its first page is incomplete.
         truncatedTo(file, 100);
       },
       "malformed"},
      {"truncated halfway",
       [&](const DataFile& kind, const fs::path& file) {
         kind.write(file.parent_path(), 300);
         truncatedTo(file, fs::file_size(file) / 2);
       },
       "malformed"},
      {"another program's tables only",
       [](const DataFile&, const fs::path& file) { exec(file, "CREATE TABLE notes(text TEXT)"); }, "other tables"},
      {"our table with other columns",
       [](const DataFile& kind, const fs::path& file) { exec(file, kind.wrongColumns); }, "wrong columns"},
      {"pages no table owns",
       [](const DataFile& kind, const fs::path& file) {
         // Our own table is written first, so the file is recognised as ours and the fault is left
         // for the integrity check to find.
         kind.write(file.parent_path(), 1);
         // Deleting the schema row of `junk` leaves its pages allocated with no owner. The 100
         // rows hold 200 hex digits each, about 20 kB, so several pages are orphaned.
         exec(file,
              "CREATE TABLE junk(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
              "INSERT INTO junk SELECT hex(randomblob(100)) FROM n; "
              "PRAGMA writable_schema = ON; DELETE FROM sqlite_master WHERE name = 'junk'");
       },
       "integrity check: *** in database main ***; Page"},
      {"a write cut short, its journal left beside it",
       [](const DataFile& kind, const fs::path& file) {
         kind.write(file.parent_path(), 1);
         // The connection is handed back still inside its transaction, so the end of the process
         // finds it uncommitted. The 500 rows of 500 bytes, about 250 kB, far exceed the one-page
         // cache.
         test::asIfKilledAfter([&file] {
           sqlite3* db = nullptr;
           sqlite3_open(file.c_str(), &db);
           // A cache of one page spills the transaction into the file before it ends.
           sqlite3_exec(db,
                        "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 1; BEGIN; CREATE TABLE spill(x); "
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                        "INSERT INTO spill SELECT randomblob(500) FROM n",
                        nullptr, nullptr, nullptr);
           return std::shared_ptr<void>(db, sqlite3_close_v2);
         });
         // Without a filled journal this case would not be testing an interrupted write at all.
         ASSERT_GT(fs::file_size(file.string() + "-journal"), 0u);
       },
       "cut short"},
  };
  for (const DataFile& kind : dataFiles()) {
    for (const Damage& damage : damages) {
      // The confirmed reset is among these commands: even with --yes it must refuse a file it
      // cannot read.
      for (const std::string& command : kind.readingCommands) {
        SCOPED_TRACE(command + " on " + kind.fileName + ": " + damage.name);
        // The damage is made anew for each command, so one command's effect cannot reach the next.
        freshData();
        damage.make(kind, data() / kind.fileName);
        // Taken after the damage is done, so journals and logs beside the file must survive the
        // command too.
        const auto before = test::folderContents(data());

        const auto r = run(command);

        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_THAT(r.err, StartsWith("citydrift: cannot "));
        EXPECT_THAT(r.err, HasSubstr((data() / kind.fileName).string()));
        EXPECT_THAT(r.err, HasSubstr(damage.reason));
        EXPECT_EQ(test::folderContents(data()), before) << "a file was created, moved or changed";
      }
    }
  }
}

TEST_F(StoreCommandsTest, ReadingAHealthyFileLeavesTheFolderExactlyAsItWas) {
  // `leave` returns null when no game holds the file any longer, or the open store when one still
  // does.
  struct State {
    const char* name;
    // The game's hold on the file while the command runs, if it still has one.
    std::function<std::shared_ptr<void>(const DataFile& kind, const fs::path& data)> leave;
  };
  const std::vector<State> states = {
      {"closed by the game",
       [](const DataFile& kind, const fs::path& data) {
         // The result is not kept, so the store closes here, before the command runs.
         kind.write(data, 1);
         return nullptr;
       }},
      {"left with its log by a killed game",
       [](const DataFile& kind, const fs::path& data) {
         test::asIfKilledAfter([&] { return kind.write(data, 1); });
         // Makes sure the log really holds something; otherwise this state would be no different
         // from a closed store.
         EXPECT_GT(fs::file_size(data / (std::string(kind.fileName) + "-wal")), 0u);
         return nullptr;
       }},
      {"held open by a running game", [](const DataFile& kind, const fs::path& data) { return kind.write(data, 1); }},
      {"left with its log and no index by a killed game",
       [](const DataFile& kind, const fs::path& data) {
         test::asIfKilledAfter([&] { return kind.write(data, 1); });
         // SQLite can rebuild this index from the log, but a command that left a new one behind
         // would fail the folder comparison.
         fs::remove(data / (std::string(kind.fileName) + "-shm"));
         return nullptr;
       }},
      {"reached through a link, with the log a killed game left beside the file it leads to",
       [](const DataFile& kind, const fs::path& data) {
         // Beside the data folder, which freshData does not clear, hence the removal that follows.
         const fs::path elsewhere = data.parent_path() / "elsewhere";
         fs::remove_all(elsewhere);
         test::asIfKilledAfter([&] { return kind.write(elsewhere, 1); });
         // The log lies next to the real file and not next to the link, so the row is found only
         // if the link is followed before the log is looked for.
         fs::create_symlink(elsewhere / kind.fileName, data / kind.fileName);
         return nullptr;
       }},
      // A log that holds only its header, as a game killed twice in a row can leave it: the
      // index the next start rebuilt from it does not match it.
      {"left with a log of only its header",
       [](const DataFile& kind, const fs::path& data) {
         // Closed straight away, which leaves the row in the database file itself. The log is
         // about to lose its contents, so the row has to come from there.
         kind.write(data, 1);
         // Opened again without adding a row, so that the kill leaves a log and an index for the
         // next step to set at odds.
         test::asIfKilledAfter([&] { return kind.write(data, 0); });
         // 32 bytes is the length of SQLite's log header, so no frame follows it and the log
         // contributes no data.
         const unsigned char header[32] = {0x37, 0x7f, 0x06, 0x82, 0x00, 0x2d, 0xe2, 0x18, 0x00, 0x00, 0x10,
                                           0x00, 0x00, 0x00, 0x00, 0x00, 0x48, 0x0e, 0x5e, 0xce, 0x01, 0x37,
                                           0xec, 0x5e, 0xa3, 0x45, 0x11, 0x5b, 0xba, 0x19, 0x20, 0x01};
         // Replaces the log alone; the index stays as the killed process left it and so no longer
         // matches.
         test::writeBytes(data / (std::string(kind.fileName) + "-wal"),
                          std::string(reinterpret_cast<const char*>(header), sizeof header));
         return nullptr;
       }},
  };
  for (const DataFile& kind : dataFiles()) {
    // Only the first command, as the confirmed reset would rightly change the folder.
    const std::string& command = kind.readingCommands.front();
    for (const State& state : states) {
      SCOPED_TRACE(command + " on " + kind.fileName + " " + state.name);
      freshData();
      // Must stay a named variable: in the running-game state it keeps the store open until the
      // folder has been compared again.
      const auto game = state.leave(kind, data());
      const auto before = test::folderContents(data());

      const auto r = run(command);

      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(r.out, kind.shown);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(test::folderContents(data()), before) << "a file was created, moved or changed";
    }
  }
}

// Having nothing to read is not a failure: the exit code is 0 and the message goes to standard
// error, even for the confirmed reset.
TEST_F(StoreCommandsTest, MissingFileIsSaidAndNothingIsCreated) {
  struct Case {
    std::string command;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"save show", "citydrift: no save store in \"" + data().string() + "\"\n"},
      {"save reset --yes", "citydrift: no save store in \"" + data().string() + "\"\n"},
      {"leaderboard", "citydrift: no leaderboard in \"" + data().string() + "\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The folder itself goes too, so a command that merely opened a database there would be caught
    // creating it.
    fs::remove_all(data());
    const auto r = run(c.command);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.message);
    EXPECT_FALSE(fs::exists(data())) << "the data folder was created";
  }
}

TEST_F(StoreCommandsTest, SaveResetDeletesOnlyOnYes) {
  struct Case {
    const char* name;
    const char* flags;
    const char* answer;  // what standard input holds
    bool deleted;
  };
  // Refusal is the default: an empty line, the end of input and an unknown word all keep the
  // store, and so does a plain no.
  const std::vector<Case> cases = {
      {"empty line", "", "\n", false},
      {"n", "", "n\n", false},
      {"no", "", "no\n", false},
      {"end of input", "", "", false},
      {"anything else", "", "sure\n", false},
      {"y", "", "y\n", true},
      {"YES", "", "YES\n", true},
      {"--yes", "--yes", "", true},
  };
  const DataFile settings = dataFiles().front();
  // Kept beside the data folder, so the file does not become part of what is being reset.
  const fs::path answer = dir / "answer";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshData();
    settings.write(data(), 1);
    test::writeBytes(answer, c.answer);

    // The redirection ends up before the --data-dir that run appends; the shell accepts it in the
    // middle of a command.
    const auto r = run(std::string("save reset ") + c.flags + " < " + answer.string());

    EXPECT_EQ(r.exitCode, c.deleted ? 0 : 1);
    EXPECT_EQ(r.err, "");
    const std::string question = "Delete every saved entry in \"" + data().string() + "\"? [y/N] ";
    const std::string outcome = c.deleted ? "save store reset\n" : "nothing deleted\n";
    // The question has no line end of its own, so the outcome follows on the same line: after "n"
    // the output ends in "[y/N] nothing deleted". With --yes the question is left out.
    EXPECT_EQ(r.out, (std::string(c.flags).empty() ? question : "") + outcome);
    // A second launch confirms the outcome from the store itself and not only from the message.
    EXPECT_EQ(run("save show").out, c.deleted ? "" : settings.shown);
  }
}

TEST_F(StoreCommandsTest, FolderThatCannotBeWrittenIsShownAndPlayedButNeverChanged) {
  const test::ReachableFolder reachable("store-commands");
  // data() and run both read these members, so from here on the whole test works in the reachable
  // folder with the reachable program.
  dir = reachable.path();
  program = reachable.program();
  // Both files have to be written and closed before the write permission goes.
  for (const DataFile& kind : dataFiles()) kind.write(data(), 1);
  // Only the folder's own mode changes. That already stops files from being created, renamed or
  // deleted in it, including the logs SQLite would put beside a database.
  fs::permissions(data(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const auto before = test::folderContents(data());

  // The superuser is not held back by permission bits, so the checks mean something only when run
  // as an ordinary user.
  test::asPlainUser([&] {
    for (const DataFile& kind : dataFiles()) {
      SCOPED_TRACE(kind.fileName);
      const auto r = run(kind.readingCommands.front());
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(r.out, kind.shown);
    }

    const auto reset = run("save reset --yes");
    EXPECT_EQ(reset.exitCode, 1);
    EXPECT_EQ(lineCount(reset.err), 1) << reset.err;
    EXPECT_THAT(reset.err, HasSubstr("cannot be written"));

    // The game must still play to the end and exit with 0, with warnings in place of an error.
    const auto game = run("--headless --frames 30");
    EXPECT_EQ(game.exitCode, 0) << game.err;
    std::map<std::string, int> warned;
    std::istringstream lines(game.err);
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("warning: ")) continue;
      EXPECT_THAT(line, HasSubstr("cannot be written"));
      // The comparison adds 1 for the file the warning names and 0 for the other, so each file
      // gets its own count.
      for (const DataFile& kind : dataFiles()) warned[kind.fileName] += line.find(kind.fileName) != std::string::npos;
    }
    // Frames commit all along; each file is still warned about once.
    EXPECT_EQ(warned[engine::SqliteSettingsStore::fileName], 1) << game.err;
    EXPECT_EQ(warned[engine::ServicesDatabase::fileName], 1) << game.err;
  });

  EXPECT_EQ(test::folderContents(data()), before) << "a file was created, moved or changed";
}

/// The warnings the game logged, one a line, without their "warning: " mark.
std::vector<std::string> warningsOf(const std::string& err) {
  std::vector<std::string> found;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    // 9 is the length of "warning: ", including its space.
    if (line.starts_with("warning: ")) found.push_back(line.substr(9));
  }
  return found;
}

TEST_F(StoreCommandsTest, StoreLeftByTwoKillsInARowIsReadAsItIsAndPlayed) {
  // Killed while saving, then again as the next start had rebuilt the log's index: the log
  // holds only its header, which the index no longer matches.
  test::unpackFixture("store-after-two-kills", data());
  // Taken before the reading commands, which must leave even the mismatched index alone.
  const auto before = test::folderContents(data());
  const std::string entries = "bbbfdt5445\t7500\tok\ndsbbbfd425\t1\tok\nhbugu4441b\tTrue\tok\nybnoomqq28\t0.4081\tok\n";

  for (const char* command : {"save show", "leaderboard"}) {
    SCOPED_TRACE(command);
    const auto r = run(command);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The std::string makes this a comparison of text and not of pointers. The leaderboard prints
    // no rows and, unlike for an absent file, says nothing on standard error either.
    EXPECT_EQ(r.out, command == std::string("save show") ? entries : "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(test::folderContents(data()), before) << "a file was created, moved or changed";
  }

  // Comes after the read-only checks, because a game may write to the folder.
  const auto game = run("--headless --frames 30");
  EXPECT_EQ(game.exitCode, 0) << game.err;
  EXPECT_THAT(warningsOf(game.err), ::testing::IsEmpty());
  // Thirty frames of play must neither lose nor alter an entry, and the next check wants no file
  // moved aside as damaged.
  EXPECT_EQ(run("save show").out, entries);
  EXPECT_TRUE(test::damagedFiles(data(), engine::SqliteSettingsStore::fileName).empty());
}

TEST_F(StoreCommandsTest, StoreLeftByTwoKillsInARowIsReset) {
  test::unpackFixture("store-after-two-kills", data());

  const auto r = run("save reset --yes");

  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "save store reset\n");
  EXPECT_EQ(r.err, "");
  // The listing must come back empty, so the old entries may not reappear from the log.
  EXPECT_EQ(run("save show").out, "");
}

TEST_F(StoreCommandsTest, StoreThatIsNotARegularFileIsSaidAtOnceAndMovedAsideWhole) {
  struct Thing {
    const char* name;
    // Called once for each data file within the same folder, so it has to cope with a second call.
    std::function<void(const fs::path& file)> make;
    const char* said;
  };
  const std::vector<Thing> things = {
      {"a FIFO", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }, "it is a FIFO"},
      {"a socket",
       [](const fs::path& file) {
         // Bound by its short name from inside the folder: a socket's address is short.
         test::inFreshProcess([&file] {
           ASSERT_EQ(chdir(file.parent_path().c_str()), 0);
           sockaddr_un address{};
           address.sun_family = AF_UNIX;
           // Copies at most one byte less than the field holds; the zeroed structure then supplies
           // the terminator.
           file.filename().string().copy(address.sun_path, sizeof address.sun_path - 1);
           const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
           ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
           // Closing the descriptor leaves the socket's entry in the folder, which is what the
           // program then meets.
           close(fd);
         });
       },
       "it is a socket"},
      {"a folder of the player's files",
       [](const fs::path& file) {
         // The folder holds a file, so moving it aside can be told from replacing it with an empty
         // one.
         fs::create_directories(file / "keep");
         test::writeBytes(file / "keep" / "notes", "mine");
       },
       "it is a folder"},
      {"a link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
       "it is a link to a device"},
      {"a link to a folder",
       [](const fs::path& file) {
         fs::create_directories(file.parent_path().parent_path() / "elsewhere");
         // The relative target is resolved from the folder the link lies in, so the link still
         // leads there after being renamed within the data folder.
         fs::create_directory_symlink("../elsewhere", file);
       },
       "it is a link to a folder"},
  };
  for (const Thing& thing : things) {
    SCOPED_TRACE(thing.name);
    freshData();
    // Both files are replaced, so the single game launch below has to deal with the two of them
    // together.
    for (const DataFile& kind : dataFiles()) thing.make(data() / kind.fileName);
    const auto before = test::folderContents(data());

    for (const DataFile& kind : dataFiles()) {
      for (const std::string& command : kind.readingCommands) {
        SCOPED_TRACE(command);
        const auto r = run(command);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_THAT(r.err, HasSubstr((data() / kind.fileName).string() + "\": " + thing.said + ", not a regular file"));
        EXPECT_EQ(test::folderContents(data()), before) << "a file was created, moved or changed";
      }
    }

    const auto game = run("--headless --frames 30");
    EXPECT_EQ(game.exitCode, 0) << game.err;
    const auto warnings = warningsOf(game.err);
    // Exactly one warning a file: moving it aside may not set off further complaints.
    EXPECT_EQ(warnings.size(), dataFiles().size()) << game.err;
    for (const DataFile& kind : dataFiles()) {
      SCOPED_TRACE(kind.fileName);
      const auto moved = test::damagedFiles(data(), kind.fileName);
      ASSERT_EQ(moved.size(), 1u);
      EXPECT_THAT(game.err,
                  HasSubstr(std::string(thing.said) + ", not a regular file); moved it to " + moved[0].string()));
      // What stood there is kept as it was, under its new name.
      EXPECT_EQ(test::folderContents(data())[moved[0].filename().string()], before.at(kind.fileName));
      // The status of the entry itself is asked for, without following links, so this branch is
      // for the real folder and not for the link to one.
      if (fs::is_directory(fs::symlink_status(moved[0]))) {
        EXPECT_EQ(test::readBytes(moved[0] / "keep" / "notes"), "mine");
      }
      // Links are not followed here either: a new regular file must stand in the place, which the
      // next command then reads.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data() / kind.fileName)));
      EXPECT_EQ(run(kind.readingCommands.front()).exitCode, 0);
    }
  }
}

TEST_F(StoreCommandsTest, AnotherProgramsDatabaseIsReadByNoneAndWrittenByNothing) {
  struct Place {
    const char* name;
    bool linked;
    // The SQLite journal mode given to the other program's database. It is recorded in the file,
    // so a later open meets it again.
    const char* journal;
  };
  const std::vector<Place> places = {
      {"in the folder", false, "DELETE"},
      {"in the folder, keeping a log", false, "WAL"},
      {"through a link", true, "DELETE"},
      {"through a link, keeping a log", true, "WAL"},
  };
  const fs::path elsewhere = dir / "elsewhere";
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    freshData();
    // freshData does not reach this folder, so the databases of the previous place have to be
    // cleared here.
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere);
    for (const DataFile& kind : dataFiles()) {
      const fs::path file = (place.linked ? elsewhere : data()) / kind.fileName;
      // The connection closes inside exec, which folds a log back into the database, so the "WAL"
      // cases differ by the mode kept in the file.
      exec(file, std::string("PRAGMA journal_mode = ") + place.journal +
                     "; CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('theirs')");
      if (place.linked) fs::create_symlink(file, data() / kind.fileName);
    }
    const auto before = test::folderContents(data());
    // Watched as well, since a write through the link would change the file here and leave the
    // link looking the same. In the unlinked cases it stays empty.
    const auto beforeElsewhere = test::folderContents(elsewhere);
    const auto expectUnchanged = [&] {
      EXPECT_EQ(test::folderContents(data()), before) << "a file was created, moved or changed";
      EXPECT_EQ(test::folderContents(elsewhere), beforeElsewhere) << "a file was created, moved or changed";
    };

    for (const DataFile& kind : dataFiles()) {
      for (const std::string& command : kind.readingCommands) {
        SCOPED_TRACE(command);
        const auto r = run(command);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_THAT(r.err, HasSubstr((data() / kind.fileName).string() + "\": it holds other tables and none of ours"));
        // Checked after each command, so the trace names the one that changed something.
        expectUnchanged();
      }
    }

    // Unlike a damaged or irregular file, this one is not moved aside: the game plays on without
    // storing anything in it.
    const auto game = run("--headless --frames 30");
    EXPECT_EQ(game.exitCode, 0) << game.err;
    const auto warnings = warningsOf(game.err);
    ASSERT_EQ(warnings.size(), dataFiles().size()) << game.err;
    for (const DataFile& kind : dataFiles()) {
      const std::string file = (data() / kind.fileName).string();
      // Both phrases must be in one and the same warning, and there must be such a warning for
      // each file.
      EXPECT_THAT(warnings, ::testing::Contains(::testing::AllOf(HasSubstr(file + " is another program's database"),
                                                                 HasSubstr("kept in memory only"))))
          << game.err;
    }
    // Checked once more after the game, which had thirty frames in which to write.
    expectUnchanged();
  }
}

}  // namespace
}  // namespace cd
