#pragma once
// The loaded scenes' object trees as one JSON document (the script's `dump`).

#include "engine/core/runtime.h"

namespace cd::engine {

/// {"scenes": [{"name": ..., "objects": [OBJECT...]}]}: the active scene, then the
/// persistent objects as the scene "persistent". Each OBJECT has "name", "tag", "active"
/// (its own flag), "position" (local) and "children", plus what its components show (a
/// renderer its materials' colours and textures, a textured widget its texture); the root
/// of a template's instance also has "template", the resource path it was made from.
JsonEvent dumpScenes(Runtime& runtime);

}  // namespace cd::engine
