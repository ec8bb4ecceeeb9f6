#pragma once
// The shapes of a minimap widget: its ground, streets, dots and the car's arrow.

#include "engine/ui/draw_list.h"
#include "platform/ui.h"

namespace cd::engine {

/// Adds map's shapes to list, each clipped to clip and faded by alpha.
void addMinimap(UiDrawList& list, const Minimap& map, UiRect clip, float alpha);

}  // namespace cd::engine
