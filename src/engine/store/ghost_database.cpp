/*
 * Stores one ghost per car in an SQLite table and replaces it only when a higher score is offered.
 * Opening hands a shape check and a table creation step to the shared sqlite helpers, and falls
 * back to an in-memory database when they return no file connection. Reads and writes then each
 * prepare, run and finalize their own statement, so no statement outlives a call. A lazy wrapper
 * puts off the opening until the first read or offer.
 */
#include "engine/store/ghost_database.h"

#include <sqlite3.h>

#include "engine/store/sqlite_file.h"
#include "platform/log.h"

namespace cd::engine {

namespace {

using sqlite::Fault;
using sqlite::Problem;

constexpr sqlite::Warnings warnings{
    .noFolder = "cannot create the data folder {} ({}); ghosts are kept in memory only",
    .inUse = "ghost file {} is in use ({}); ghosts are kept in memory only",
    .stuck = "ghost file {} is damaged ({}) and cannot be moved aside ({}); ghosts are kept in memory only",
    .movedAside = "ghost file {} is damaged ({}); moved it to {} and starting with no ghosts",
    .cannotCreate = "cannot create ghost file {} ({}); ghosts are kept in memory only",
    .readOnly = "ghost file {} cannot be written ({}); its ghosts are loaded but new ones are kept in memory only",
    .foreign =
        "ghost file {} is another program's database ({}); it is left as it is and ghosts are kept in "
        "memory only",
    .cannotRead = "cannot read ghost file {} ({}); ghosts are kept in memory only",
    .noMemory = "cannot create an in-memory ghost database ({}); ghosts are not kept",
};

// The primary key on car gives each car one row and is what the upsert in offer() conflicts on.
// The column order is binding: offer() inserts by position and checkShape() compares names in this
// order.
constexpr const char* createTable =
    "CREATE TABLE ghosts(car INTEGER PRIMARY KEY, score INTEGER NOT NULL, r REAL NOT NULL, g REAL NOT NULL, "
    "b REAL NOT NULL, a REAL NOT NULL, track BLOB NOT NULL)";

// Compares the column names in order, but not their types. No columns at all means the table is
// missing, which is not damage.
Problem checkShape(sqlite3* db, bool& missing) {
  sqlite::Query columns(db, "PRAGMA table_info(ghosts)");
  constexpr const char* names[] = {"car", "score", "r", "g", "b", "a", "track"};
  std::size_t count = 0;
  bool same = true;
  while (columns.next()) {
    // Columns past the seventh are only counted, which keeps the index inside names; the count
    // check below then rejects the table.
    if (count < std::size(names)) same = same && columns.text(1) == names[count];
    ++count;
  }
  if (columns.failed()) return columns.problem();
  missing = count == 0;
  if (!missing && (!same || count != std::size(names)))
    return sqlite::damaged("its ghosts table has the wrong columns");
  return sqlite::foreignUnless(db, !missing);
}

// The two callbacks share the caller's flag: the check sets it and the creation step reads it. The
// flag must therefore outlive the returned schema, and the check has to run first.
sqlite::Schema schemaOf(bool& missing) {
  return {[&missing](sqlite3* db) { return checkShape(db, missing); },
          [&missing](sqlite3* db) { return missing ? sqlite::run(db, createTable) : Problem{}; }};
}

}  // namespace

std::unique_ptr<GhostDatabase> GhostDatabase::open(const std::string& folder) {
  bool missing = false;
  sqlite::FolderFile file = sqlite::openInFolder(folder, fileName, schemaOf(missing), warnings);
  // The flag can be used again for the fallback, because the shape check sets it anew for the
  // database it is given.
  sqlite3* db = file.db ? file.db : sqlite::openInMemory(schemaOf(missing), warnings);
  return std::unique_ptr<GhostDatabase>(new GhostDatabase(db));
}

namespace {

class WhenUsed final : public GhostStore {
 public:
  explicit WhenUsed(std::string folder) : folder_(std::move(folder)) {}
  std::optional<GhostRecord> best(int car) const override { return opened().best(car); }
  bool offer(const GhostRecord& race) override { return opened().offer(race); }

 private:
  // Works from the const best() too because db_ is mutable. open() returns an object even when its
  // connection is null, so the opening is tried only once.
  GhostDatabase& opened() const {
    if (!db_) db_ = GhostDatabase::open(folder_);
    return *db_;
  }
  std::string folder_;
  mutable std::unique_ptr<GhostDatabase> db_;
};

}  // namespace

std::unique_ptr<GhostStore> GhostDatabase::openWhenUsed(const std::string& folder) {
  return std::make_unique<WhenUsed>(folder);
}

GhostDatabase::~GhostDatabase() { sqlite::close(db_, {}); }

// No database, a failed prepare and a car without a row all give nullopt.
std::optional<GhostRecord> GhostDatabase::best(int car) const {
  if (!db_) return std::nullopt;
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT score, r, g, b, a, track FROM ghosts WHERE car = ?1", -1, &q, nullptr) !=
      SQLITE_OK) {
    return std::nullopt;
  }
  sqlite3_bind_int(q, 1, car);
  std::optional<GhostRecord> found;
  if (sqlite3_step(q) == SQLITE_ROW) {
    GhostRecord r;
    r.car = car;
    r.score = sqlite3_column_int(q, 0);
    r.paint = {static_cast<float>(sqlite3_column_double(q, 1)), static_cast<float>(sqlite3_column_double(q, 2)),
               static_cast<float>(sqlite3_column_double(q, 3)), static_cast<float>(sqlite3_column_double(q, 4))};
    // The bytes belong to the statement and are gone once it is finalized, so they are copied into
    // the track first. An empty blob gives a null pointer and length 0, hence an empty track.
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(q, 5));
    r.track.assign(bytes, bytes + sqlite3_column_bytes(q, 5));
    found = std::move(r);
  }
  sqlite3_finalize(q);
  return found;
}

// Accepts cars 0 to 5 and returns true only if this race is now the kept one. With 100 kept, an
// offer of 100 changes nothing and returns false, while 120 replaces score, paint and track
// together.
bool GhostDatabase::offer(const GhostRecord& race) {
  if (!db_ || race.car < 0 || race.car > 5) return false;
  // One statement decides and writes, so the kept track is never read just to compare scores.
  sqlite3_stmt* q = nullptr;
  if (sqlite3_prepare_v2(db_,
                         "INSERT INTO ghosts VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT(car) DO UPDATE SET "
                         "score = excluded.score, r = excluded.r, g = excluded.g, b = excluded.b, a = excluded.a, "
                         "track = excluded.track WHERE excluded.score > ghosts.score",
                         -1, &q, nullptr) != SQLITE_OK) {
    return false;
  }
  sqlite3_bind_int(q, 1, race.car);
  sqlite3_bind_int(q, 2, race.score);
  sqlite3_bind_double(q, 3, race.paint.r);
  sqlite3_bind_double(q, 4, race.paint.g);
  sqlite3_bind_double(q, 5, race.paint.b);
  sqlite3_bind_double(q, 6, race.paint.a);
  sqlite3_bind_blob(q, 7, race.track.data(), static_cast<int>(race.track.size()), SQLITE_TRANSIENT);
  const bool written = sqlite3_step(q) == SQLITE_DONE;
  sqlite3_finalize(q);
  if (!written)
    Log::warning(std::string("the ghost of car ") + std::to_string(race.car) +
                 " could not be kept: " + sqlite3_errmsg(db_));
  // An update turned down by the WHERE clause still ends in SQLITE_DONE; only the change count, 0
  // in that case, tells it from a kept race.
  return written && sqlite3_changes(db_) > 0;
}

}  // namespace cd::engine
