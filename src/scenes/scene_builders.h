#pragma once
// The builder of each scene.

namespace cd::scenes {

void buildBoot();
void buildLoader();
void buildMenu();
void buildProvingGround();

}  // namespace cd::scenes
