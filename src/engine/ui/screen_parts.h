#pragma once
// What the services' screens are drawn with: their text, their card and its close mark.

#include <string>

#include "engine/ui/draw_list.h"

namespace cd::engine::screenParts {

inline constexpr Color videoBlack{0.02f, 0.02f, 0.04f, 1.0f};
inline constexpr Color controlLight{0.92f, 0.92f, 0.94f, 1.0f};

/// Text centred in the box of `size` UI units round `centre`.
void text(UiDrawList& list, Vector2 centre, Vector2 size, std::string value, float fontSize,
          Color colour = Color::white());
/// The close mark in the screen's top-right corner.
void closeControl(UiDrawList& list, UiRect screen);
/// The screen dimmed, a card of `size` in its middle with the title on top, and the close mark.
void servicesCard(UiDrawList& list, UiRect screen, Vector2 size, const char* title);

}  // namespace cd::engine::screenParts
