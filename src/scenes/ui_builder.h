#pragma once
// Small helpers the scene builders use to lay out widgets (positions and sizes in UI units).

#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace cd::scenes {

/// An object at a local position under parent (or at the root).
GameObject place(const std::string& name, GameObject parent, Vector2 position);

/// A dialog or panel: a Panel widget, active or not.
GameObject panel(const std::string& name, GameObject parent, Vector2 position, Vector2 size, bool active);

/// A dialog: a panel whose first child, name + "Backdrop", shades the screen under it.
GameObject dialogPanel(const std::string& name, Vector2 size, bool active);

Label& label(const std::string& name, GameObject parent, Vector2 position, const std::string& text,
             float fontSize = 28.0f);

/// A button with a caption (a child label) bound to onClick.
Button& button(const std::string& name, GameObject parent, Vector2 position, const std::string& caption,
               std::function<void()> onClick, Vector2 size = {260.0f, 64.0f});

Slider& slider(const std::string& name, GameObject parent, Vector2 position, float value,
               std::function<void(float)> onChanged);

}  // namespace cd::scenes
