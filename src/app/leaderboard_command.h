#pragma once
// The support command that prints the local leaderboard.

#include <cstdio>
#include <string>

namespace cd::app {

/// `citydrift leaderboard`: the scores of the default leaderboard kept in folder, best
/// first (equal scores: earlier first), one line each: rank, score, player, date, by tabs.
int printLeaderboard(const std::string& folder, std::FILE* out);

}  // namespace cd::app
