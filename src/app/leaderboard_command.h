#pragma once
// The support command that prints the local leaderboard.

#include <cstdio>
#include <string>

namespace cd::app {

/// `citydrift leaderboard`: the scores of the default leaderboard kept in folder, best
/// first (equal scores: earlier first), one line each: rank, score, player, date, by tabs.
/// The file is only read; 1, after one line on standard error, when it cannot be read or
/// is not ours.
int printLeaderboard(const std::string& folder, std::FILE* out);

}  // namespace cd::app
