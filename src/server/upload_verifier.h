#pragma once
// The verifier's judgement of one uploaded race: the recording replayed by the game binary of
// its own build (from a folder of accepted builds, one subfolder a build) through `citydrift
// verify`, in a throw-away folder, with limits on CPU time, memory, file size and open files.
// A run is accepted only when the replay's result is the claim and the recording's seed and
// build are the ticket's and the upload's. It reaches the game by its program alone. An
// accepted run comes with the replayed race's ghost file, which the replay wrote.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace cd::server {

struct ReplayLimits {
  int cpuSeconds = 60;                     ///< of the replay's own CPU time
  int wallSeconds = 120;                   ///< before the replay is stopped regardless
  std::uint64_t memoryBytes = 2ull << 30;  ///< of address space; 0: no limit
  std::uint64_t fileBytes = 16ull << 20;   ///< the largest file the replay may write
  int openFiles = 64;
  std::size_t outputBytes = 64 * 1024;  ///< of its standard output kept
};

struct Verdict {
  enum class Kind { Accepted, Rejected, UnknownBuild };
  Kind kind = Kind::Rejected;
  std::string reason;     ///< one line, for the run's status; empty when accepted
  nlohmann::json result;  ///< what the replay came to, when it did
  std::string ghost;      ///< the replayed race's ghost file (race/ghost_file.h's bytes), when accepted and it left one
};

/// The subfolder of the builds folder that holds build `buildId`'s program: the id with
/// every character but letters, digits, '.', '-' and '_' made '_'.
std::string buildFolderName(const std::string& buildId);

/// Judges an upload: `recording` (decompressed), played on `ticketSeed`'s ticket, claimed by
/// build `buildId` to end at `claim` (the "race" event's fields).
Verdict verifyUpload(const std::filesystem::path& builds, const std::string& buildId, const std::string& recording,
                     const nlohmann::json& claim, std::uint64_t ticketSeed, const ReplayLimits& limits = {});

}  // namespace cd::server
