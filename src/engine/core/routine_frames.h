#pragma once
// The blocks routine frames are made in (see Routine::promise_type::operator new).

namespace cd::engine {

/// Sets the blocks aside now, before any play, if they are not yet.
void reserveRoutineFrames();

}  // namespace cd::engine
