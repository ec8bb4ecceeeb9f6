// Compiled with the game's include path: scene content is not there.
#include "scenes/scenes.h"
