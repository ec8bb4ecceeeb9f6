#pragma once
// `citydrift ghost export|import`: ghosts between a data folder's ghosts.sqlite and files of
// their own (race/ghost_file.h's format), and --ghost's file.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/ghost_store.h"

namespace cd::app {

/// A ghost file's ghost; nothing, with a one-line reason, for a file that cannot be read, is
/// not a regular file, is larger than any ghost or is not a whole ghost file.
std::optional<GhostRecord> readGhostFile(const std::string& path, std::string& error);

/// Writes `ghost` as a ghost file at `path`, whole or not at all (through PATH.part); false,
/// with a one-line reason, when it cannot.
bool writeGhostFile(const GhostRecord& ghost, const std::string& path, std::string& error);

/// Writes each car's kept ghost to folder/carN.ghost, a line for each; exit code.
int ghostExport(const std::string& dataFolder, const std::string& folder, std::FILE* out);
/// Offers each file's ghost to the data folder's store, a line for each; exit code.
int ghostImport(const std::string& dataFolder, const std::vector<std::string>& files, std::FILE* out);

}  // namespace cd::app
