#pragma once
// The online backend's leaderboard screen: the board "all" (its top and the player's place
// on it) and the player's latest races with their verdicts, or "OFFLINE" when the board
// cannot be fetched.

#include "engine/online/online_game_services.h"
#include "engine/ui/draw_list.h"

namespace cd::engine {

void addOnlineLeaderboard(UiDrawList& list, UiRect screen, const OnlineBoardView& view);

}  // namespace cd::engine
