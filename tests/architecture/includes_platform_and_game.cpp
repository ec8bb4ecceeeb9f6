// Compiled with the game's include path: what the game may include is there.
#include "platform/engine.h"
#include "services/game_services_manager.h"
#include "state/globals.h"
