// Compiled with the game's include path: an engine header is not there.
#include "engine/core/world.h"
