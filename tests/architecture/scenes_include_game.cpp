// Compiled with the scenes' include path: scenes build on the game folders and on each other.
#include "race/game_manager.h"
#include "scenes/scenes.h"
