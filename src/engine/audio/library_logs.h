#pragma once
// The sound libraries' own logs: off the player's terminal unless the player asks for them.

namespace cd::engine {

/// Turns OpenAL Soft's log off and gives ALSA's error printing a handler that drops it,
/// unless ALSOFT_LOGLEVEL is set: then both speak as they would. Call before the first
/// OpenAL call (the library reads its setting once) and before other threads start.
void quietSoundLibraries();

}  // namespace cd::engine
