/*
 * Creates named widgets for the scene builders: each helper positions an object through the same
 * placing function, adds its component and fills in the fields. Callers get the object or the
 * component back to adjust further.
 */
#include "scenes/ui_builder.h"

namespace cd::scenes {

// An empty parent leaves the object at the root. The position is set after parenting, so it counts
// in the parent's space.
GameObject place(const std::string& name, GameObject parent, Vector2 position) {
  GameObject o = GameObject::create(name);
  if (parent) o.setParent(parent, false);
  o.setLocalPosition({position.x, position.y, 0.0f});
  return o;
}

GameObject panel(const std::string& name, GameObject parent, Vector2 position, Vector2 size, bool active) {
  GameObject o = place(name, parent, position);
  o.addComponent<Panel>().size = size;
  o.setActive(active);
  return o;
}

GameObject dialogPanel(const std::string& name, Vector2 size, bool active) {
  GameObject d = panel(name, {}, {0.0f, 0.0f}, size, active);
  // Added before the caller receives the panel, which makes it the first child.
  place(name + "Backdrop", d, {0.0f, 0.0f}).addComponent<Backdrop>();
  return d;
}

Label& label(const std::string& name, GameObject parent, Vector2 position, const std::string& text, float fontSize) {
  Label& l = place(name, parent, position).addComponent<Label>();
  l.text = text;
  l.fontSize = fontSize;
  return l;
}

Button& button(const std::string& name, GameObject parent, Vector2 position, const std::string& caption,
               std::function<void()> onClick, Vector2 size) {
  GameObject o = place(name, parent, position);
  Button& b = o.addComponent<Button>();
  b.size = size;
  b.onClick = std::move(onClick);
  // Centred on the button by a zero offset from it.
  label(name + "_Caption", o, {0.0f, 0.0f}, caption, 26.0f);
  return b;
}

Slider& slider(const std::string& name, GameObject parent, Vector2 position, float value,
               std::function<void(float)> onChanged) {
  Slider& s = place(name, parent, position).addComponent<Slider>();
  s.size = {360.0f, 40.0f};
  // Set quietly and before the handler is attached, so building the slider does not report a
  // change.
  s.setValueWithoutNotify(value);
  s.onChanged = std::move(onChanged);
  return s;
}

}  // namespace cd::scenes
