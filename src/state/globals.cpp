/*
 * Holds the parts of Globals that need code: the screen manager and the links, whose addresses
 * come from the build configuration.
 */
#include "state/globals.h"

#include "platform/build_config.h"
#include "platform/system.h"

namespace cd {

ScreenManager& Globals::screenManager() {
  // Constructed by the first call, once even if several threads arrive together; later calls
  // return the same object.
  static ScreenManager manager;
  return manager;
}

void Globals::goToAppPage() { Application::openURL(build::storePage); }
void Globals::openMoreAppsPage() { Application::openURL(build::makerPage); }
void Globals::goToPromotedGame1() { Application::openURL(build::promotedGame1); }
void Globals::goToPromotedGame2() { Application::openURL(build::promotedGame2); }
void Globals::goToPromotedGame3() { Application::openURL(build::promotedGame3); }
void Globals::goToPromotedGame4() { Application::openURL(build::promotedGame4); }

}  // namespace cd
