/*
 * Keeps the picked colour and passes each write on to the callbacks; the colour taken at start
 * goes through setValue too, so listeners hear of it when the picker is active.
 */
#include "garage/my_ui_color_picker.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace cd {

namespace {

bool sameChannel(float a, float b) {
  // The tiny floor lets two zeros match, where 0 < 0 would fail. For 1.0 and 0.5 the tolerance is
  // 0.000001, so they differ.
  const float tolerance =
      std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), 8.0f * std::numeric_limits<float>::denorm_min());
  return std::fabs(b - a) < tolerance;
}

}  // namespace

bool MyUIColorPicker::CompareColorEquality(Color color1, Color color2) {
  return sameChannel(color1.r, color2.r) && sameChannel(color1.g, color2.g) && sameChannel(color1.b, color2.b) &&
         sameChannel(color1.a, color2.a);
}

void MyUIColorPicker::setValue(Color value) {
  mValue = value;
  if (!gameObject().activeInHierarchy()) return;
  // By index and through a copy: a callback may add to the list while it runs.
  for (std::size_t i = 0; i < onChange.size(); ++i) {
    // Calling an empty std::function would throw.
    if (!onChange[i]) continue;
    const std::function<void()> call = onChange[i];
    call();
  }
}

void MyUIColorPicker::start() {
  startOnField("MyUIColorPicker: the colour field has no texture; the colour stays as it is");
}

}  // namespace cd
