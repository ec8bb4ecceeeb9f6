// Cost of the typed save operations on the SQLite store (committed once per ten saves,
// as a busy frame would) against the in-memory store and against their floor, bare SQLite
// upserts of the same stored entries in the same transactions; and of the scrambler itself.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/store/memory_settings_store.h"
#include "engine/store/sqlite_settings_store.h"
#include "platform/build_config.h"
#include "ratio_reporter.h"
#include "state/save_helper.h"
#include "state/string_encryptor.h"
#include "state/value_text.h"
#include "state/xor_encryption_decryption.h"

namespace {

namespace fs = std::filesystem;

enum class Backend { Memory, Sqlite };

// This is also the number of distinct keys, so each frame writes each key once.
constexpr int savesPerFrame = 10;
/// Saved values repeat after this many saves, so the floor can hold their stored form; a
/// multiple of savesPerFrame, so each save still changes its key's value.
constexpr int valueCycle = 1000;

// The process id keeps runs that overlap out of each other's folders. If the system names no
// temporary folder, the path is relative to the working directory.
fs::path benchFolder(const char* kind) {
  std::error_code error;
  return fs::temp_directory_path(error) / ("citydrift-" + std::string(kind) + "-" + std::to_string(getpid()));
}

// Saves 3, 13 and 1003 all go to benchkey3, with the values 3, 13 and 3. Save 1003 still changes
// the key, because save 993 left 993 there.
std::string keyName(std::int64_t i) { return "benchkey" + std::to_string(i % savesPerFrame); }
std::int32_t intValue(std::int64_t i) { return static_cast<std::int32_t>(i % valueCycle); }
float floatValue(std::int64_t i) { return static_cast<float>(i % valueCycle) * 0.37f; }

/// A running engine whose store is the backend's, in a folder of its own.
class BenchStore {
 public:
  // The memory backend sets no store and leaves folder_ empty, so it runs on the one the runtime
  // starts with. The keys are built here to keep string building out of the timed loops.
  explicit BenchStore(Backend backend) {
    if (backend == Backend::Sqlite) {
      std::error_code error;
      folder_ = benchFolder("save-bench");
      fs::remove_all(folder_, error);
      runtime_.setStore(cd::engine::SqliteSettingsStore::open(folder_.string()));
    }
    for (int i = 0; i < savesPerFrame; ++i) keys_.push_back(keyName(i));
  }
  ~BenchStore() {
    // Closes the database before its folder goes.
    runtime_.setStore(std::make_unique<cd::engine::MemorySettingsStore>());
    if (!folder_.empty()) {
      std::error_code error;
      fs::remove_all(folder_, error);
    }
  }
  BenchStore(const BenchStore&) = delete;
  BenchStore& operator=(const BenchStore&) = delete;

  const std::string& key(std::int64_t i) const { return keys_[static_cast<std::size_t>(i % savesPerFrame)]; }
  /// Ends a frame after every savesPerFrame saves.
  void saved(std::int64_t i) {
    // Counting from zero, saves 9, 19 and 29 end a frame. A run that stops in between leaves its
    // last few saves without a commit from here.
    if ((i + 1) % savesPerFrame == 0) runtime_.store().commit();
  }
  void commit() { runtime_.store().commit(); }

 private:
  cd::engine::Runtime runtime_;
  fs::path folder_;
  std::vector<std::string> keys_;
};

template <Backend backend>
void BM_SaveInt(benchmark::State& state) {
  BenchStore store(backend);
  std::int64_t i = 0;
  for (auto _ : state) {
    cd::SaveHelper::SaveInt(store.key(i), intValue(i));
    // The increment comes last, so the key, the value and the frame check all see the same save
    // number.
    store.saved(i++);
  }
}

template <Backend backend>
void BM_SaveFloat(benchmark::State& state) {
  BenchStore store(backend);
  std::int64_t i = 0;
  for (auto _ : state) {
    cd::SaveHelper::SaveFloat(store.key(i), floatValue(i));
    store.saved(i++);
  }
}

template <Backend backend>
void BM_LoadInt(benchmark::State& state) {
  BenchStore store(backend);
  // Each key gets a value before timing, 100000 to 100009, so the loop reads stored entries and
  // not the fallback 0.
  for (int i = 0; i < savesPerFrame; ++i) cd::SaveHelper::SaveInt(store.key(i), 100000 + i);
  store.commit();
  std::int64_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(cd::SaveHelper::LoadInt(store.key(i++), 0));
}

template <Backend backend>
void BM_LoadFloat(benchmark::State& state) {
  BenchStore store(backend);
  for (int i = 0; i < savesPerFrame; ++i) cd::SaveHelper::SaveFloat(store.key(i), 0.1f * static_cast<float>(i));
  store.commit();
  std::int64_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(cd::SaveHelper::LoadFloat(store.key(i++), 0.0f));
}

/// Bare SQLite in a file set up as the store's own, upserting stored entries made beforehand.
class BareUpserts {
 public:
  // The order matters: SQLite creates the file but not its folder, and the upsert can only be
  // prepared once its table exists.
  BareUpserts() : folder_(benchFolder("save-floor")) {
    std::error_code error;
    fs::remove_all(folder_, error);
    fs::create_directories(folder_, error);
    sqlite3_open_v2((folder_ / "floor.sqlite").c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db_,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                 "CREATE TABLE entries(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                 nullptr, nullptr, nullptr);
    begin_ = prepare("BEGIN IMMEDIATE");
    commit_ = prepare("COMMIT");
    upsert_ = prepare(
        "INSERT INTO entries(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  }
  ~BareUpserts() {
    // Statements are finalized before the connection closes, since sqlite3_close_v2 keeps a
    // connection open while any remain. Only then can the folder be removed with nothing holding
    // its files.
    for (sqlite3_stmt* statement : {begin_, commit_, upsert_}) sqlite3_finalize(statement);
    sqlite3_close_v2(db_);
    std::error_code error;
    fs::remove_all(folder_, error);
  }
  BareUpserts(const BareUpserts&) = delete;
  BareUpserts& operator=(const BareUpserts&) = delete;

  void begin() { run(begin_); }
  void commit() { run(commit_); }
  void upsert(const std::string& key, const std::string& value) {
    // SQLITE_STATIC makes SQLite read the caller's bytes without copying them, so both strings
    // must stay alive and unchanged until the statement has run. Both parameters are bound anew on
    // each call, so no pointer from an earlier save is read again.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    run(upsert_);
  }

 private:
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    // The length -1 reads the text up to its terminator, and the persistent flag tells SQLite that
    // the statement will be kept and reused many times.
    sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    return statement;
  }
  static void run(sqlite3_stmt* statement) {
    // One step completes the statement, as none of the three returns rows. The reset makes it
    // ready to run again.
    sqlite3_step(statement);
    sqlite3_reset(statement);
  }

  fs::path folder_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

/// The two stored entries of one save: names and texts as the store holds them.
struct StoredSave {
  // storedSaves fills these by position, and all four are strings, so a changed order would still
  // compile but pair names with the wrong texts.
  std::string primaryName, primaryText, controlName, controlText;
};

// Formats and scrambles a whole cycle of saves in advance, so that the floor's loop times SQLite
// alone. An entry's index is its save number within the cycle.
template <typename Text>
std::vector<StoredSave> storedSaves(Text text) {
  std::vector<StoredSave> saves;
  for (std::int64_t i = 0; i < valueCycle; ++i) {
    const std::string key = keyName(i);
    const std::string value = text(i);
    saves.push_back({cd::StringEncryptor::EncryptStr(key), cd::StringEncryptor::EncryptStr(value),
                     cd::StringEncryptor::EncryptStrControl(key), cd::StringEncryptor::EncryptStrControl(value)});
  }
  return saves;
}

void upsertFrames(benchmark::State& state, const std::vector<StoredSave>& saves) {
  BareUpserts floor;
  std::int64_t i = 0;
  for (auto _ : state) {
    // The transaction opens before save 0, 10, 20 and is committed once i has moved on to 10, 20,
    // 30.
    if (i % savesPerFrame == 0) floor.begin();
    const StoredSave& save = saves[static_cast<std::size_t>(i % valueCycle)];
    floor.upsert(save.primaryName, save.primaryText);
    floor.upsert(save.controlName, save.controlText);
    if (++i % savesPerFrame == 0) floor.commit();
  }
  // A run of 25 saves has committed 20 and holds five in an open transaction; they are committed
  // here, after the timing has ended.
  if (i % savesPerFrame != 0) floor.commit();
}

void BM_SaveIntFloor(benchmark::State& state) {
  // The entries are made before upsertFrames starts its timed loop, and the temporary vector lives
  // until that call returns.
  upsertFrames(state, storedSaves([](std::int64_t i) { return cd::valuetext::formatInt(intValue(i)); }));
}

void BM_SaveFloatFloor(benchmark::State& state) {
  upsertFrames(state, storedSaves([](std::int64_t i) { return cd::valuetext::formatFloat(floatValue(i)); }));
}

// The library names these runs by the text written here, such as BM_SaveInt<Backend::Sqlite>. main
// looks two of them up by that exact text, so a renamed one must be changed there too.
BENCHMARK_TEMPLATE(BM_SaveInt, Backend::Memory);
BENCHMARK_TEMPLATE(BM_SaveInt, Backend::Sqlite);
BENCHMARK_TEMPLATE(BM_SaveFloat, Backend::Memory);
BENCHMARK_TEMPLATE(BM_SaveFloat, Backend::Sqlite);
BENCHMARK(BM_SaveIntFloor);
BENCHMARK(BM_SaveFloatFloor);
BENCHMARK_TEMPLATE(BM_LoadInt, Backend::Memory);
BENCHMARK_TEMPLATE(BM_LoadInt, Backend::Sqlite);
BENCHMARK_TEMPLATE(BM_LoadFloat, Backend::Memory);
BENCHMARK_TEMPLATE(BM_LoadFloat, Backend::Sqlite);

std::string sampleText(std::int64_t length) {
  std::string text;
  // The characters run from '!' (33) to 'z' (122) and start over at index 90, so the text is
  // printable and has no spaces.
  for (std::int64_t i = 0; i < length; ++i) text += static_cast<char>('!' + i % 90);
  return text;
}

void BM_Encode(benchmark::State& state) {
  const std::string text = sampleText(state.range(0));
  const std::string key = cd::build::scrambleKey;
  for (auto _ : state) benchmark::DoNotOptimize(cd::XOREncryptionDecryption::Encode(text, key));
}

void BM_Decode(benchmark::State& state) {
  const std::string key = cd::build::scrambleKey;
  // Decoding needs real scrambled input, so it is encoded once, outside the timed loop.
  const std::string scrambled = cd::XOREncryptionDecryption::Encode(sampleText(state.range(0)), key);
  for (auto _ : state) benchmark::DoNotOptimize(cd::XOREncryptionDecryption::Decode(scrambled, key));
}

BENCHMARK(BM_Encode)->Arg(10)->Arg(200);
BENCHMARK(BM_Decode)->Arg(10)->Arg(200);

}  // namespace

int main(int argc, char** argv) {
  cd::bench::RatioReporter reporter(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The ratios need the times gathered during the run, so they come after it. A save of 12000 ns
  // over a floor of 10000 ns prints 1.20x, and the extra includes formatting and scrambling, which
  // the floor does beforehand. If a filter leaves out either benchmark, no line is printed. The
  // goal is only shown: missing it does not change the exit code.
  reporter.printRatio("SaveInt against bare upserts", "BM_SaveInt<Backend::Sqlite>", "BM_SaveIntFloor",
                      "1.2x at most");
  reporter.printRatio("SaveFloat against bare upserts", "BM_SaveFloat<Backend::Sqlite>", "BM_SaveFloatFloor",
                      "1.2x at most");
  benchmark::Shutdown();
  return 0;
}
