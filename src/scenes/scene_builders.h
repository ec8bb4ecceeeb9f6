#pragma once
// The builder of each scene.

namespace cd::scenes {

void buildBoot();
void buildLoader();
void buildMenu();
void buildGarage();
void buildProvingGround();
void buildCity();

}  // namespace cd::scenes
