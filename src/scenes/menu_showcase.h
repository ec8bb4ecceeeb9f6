#pragma once
// The scene behind the main menu: a car on a floor, lit, with the menu's camera circling it.

namespace cd::scenes {

/// "ShowcaseFloor", "ShowcaseCar", its "ShowcaseCarCentre", "Showcase_Light_Key" and
/// "Showcase_Light_Fill", and "MainCamera" with a CameraRotate orbiting the car's centre.
void buildMenuShowcase();

}  // namespace cd::scenes
