/*
 * Moves ghosts between the database and single files. Reading limits the size before decoding;
 * writing goes to a temporary file that is renamed at the end. Export and import are built on
 * these two helpers: progress goes to the given stream, and the first failure is printed on
 * standard error and ends the command with code 1.
 */
#include "app/ghost_command.h"

#include <filesystem>
#include <system_error>

#include "app/small_file.h"
#include "engine/core/control_escape.h"
#include "engine/store/ghost_database.h"
#include "race/ghost_file.h"

namespace cd::app {

namespace {

// A ghost of the longest race is a few hundred KiB at most.
constexpr std::uintmax_t largestGhost = 4u << 20;

// Returns the exit code, so a caller can report and leave in one statement.
int failed(const char* command, const std::string& message) {
  std::fprintf(stderr, "citydrift: ghost %s: %s\n", command, engine::escapeControls(message).c_str());
  return 1;
}

}  // namespace

std::optional<GhostRecord> readGhostFile(const std::string& path, std::string& error) {
  // The limit of 4 << 20 is 4194304 bytes, so the decoder is not handed a file larger than that.
  const auto text = readSmallFile(path, largestGhost, "is larger than any ghost", error);
  if (!text) return std::nullopt;
  std::string why;
  auto ghost = decodeGhostFile(std::vector<std::uint8_t>(text->begin(), text->end()), why);
  if (!ghost) error = engine::inQuotes(path) + ": " + why;
  return ghost;
}

bool writeGhostFile(const GhostRecord& ghost, const std::string& path, std::string& error) {
  const std::vector<std::uint8_t> bytes = encodeGhostFile(ghost);
  const std::string part = path + ".part";
  std::FILE* file = std::fopen(part.c_str(), "wb");
  const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Kept apart from the write test so that a short write still closes the file. The close can fail
  // too, when buffered bytes cannot be stored.
  const bool closed = file && std::fclose(file) == 0;
  std::error_code ec;
  if (!written || !closed) {
    // Removed only if this call opened it; a .part file that could not be opened is left alone.
    if (file) std::filesystem::remove(part, ec);
    error = "cannot write " + engine::inQuotes(part);
    return false;
  }
  // The temporary file lies in the same folder, so the rename replaces an older ghost in one step
  // and readers do not meet half a file.
  std::filesystem::rename(part, path, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    error = "cannot write " + engine::inQuotes(path) + ": " + ec.message();
    return false;
  }
  return true;
}

int ghostExport(const std::string& dataFolder, const std::string& folder, std::FILE* out) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return failed("export", "cannot make " + engine::inQuotes(folder) + ": " + ec.message());
  const auto store = engine::GhostDatabase::open(dataFolder);
  int written = 0;
  for (int car = 0; car < 6; ++car) {
    const auto ghost = store->best(car);
    // A car without a kept ghost is skipped, so the files can have gaps: car0.ghost and
    // car3.ghost, say.
    if (!ghost) continue;
    const std::filesystem::path path = std::filesystem::path(folder) / ("car" + std::to_string(car) + ".ghost");
    std::string error;
    if (!writeGhostFile(*ghost, path.string(), error)) return failed("export", error);
    std::fprintf(out, "car %d: %s (score %d)\n", car, engine::escapeControls(path.string()).c_str(), ghost->score);
    ++written;
  }
  if (written == 0) std::fprintf(out, "no ghosts kept\n");
  return 0;
}

int ghostImport(const std::string& dataFolder, const std::vector<std::string>& files, std::FILE* out) {
  const auto store = engine::GhostDatabase::open(dataFolder);
  for (const std::string& path : files) {
    std::string error;
    const auto ghost = readGhostFile(path, error);
    if (!ghost) return failed("import", error);
    // Looked up before the offer, so the refusal below can name the score that was already there.
    const auto kept = store->best(ghost->car);
    if (store->offer(*ghost)) {
      std::fprintf(out, "car %d: kept (score %d)\n", ghost->car, ghost->score);
    } else {
      std::fprintf(out, "car %d: not kept (score %d; the kept race scored %d)\n", ghost->car, ghost->score,
                   kept ? kept->score : 0);
    }
  }
  return 0;
}

}  // namespace cd::app
