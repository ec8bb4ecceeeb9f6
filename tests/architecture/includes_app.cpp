// Compiled with the game's or the scenes' include path: the program's headers are not there.
#include "app/app.h"
