#pragma once
// The sandboxes' own screens, drawn over the whole game as the real services draw theirs:
// the ad network's full-screen video, and the game-services leaderboard and achievements.

#include "engine/ui/draw_list.h"

namespace cd::engine {

/// Adds the screen the ad network or the game-services backend shows right now, if any.
void addSandboxScreens(UiDrawList& list, UiRect screen);

/// Whether a sandbox screen covers the game, taking every press.
bool sandboxScreenShown();
/// A press on the screen shown: the close control closes a services screen; the video
/// itself takes it as a click on the ad.
void pressSandboxScreen(Vector2 uiPoint, UiRect screen);

/// The corner control of a sandbox screen: the video's countdown and close, a services
/// screen's close.
UiRect sandboxCornerControl(UiRect screen);

/// How many rows of a leaderboard or of achievements a screen shows.
inline constexpr int sandboxScreenRows = 8;

}  // namespace cd::engine
