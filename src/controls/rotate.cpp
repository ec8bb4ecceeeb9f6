/*
 * Turns its object by a fixed angle each update: at 2 degrees and 60 frames a second, a full turn
 * takes three seconds.
 */
#include "controls/rotate.h"

#include "platform/math.h"

namespace cd {

void Rotate::update() { gameObject().rotate(Quaternion::angleAxis(speed, Vector3::up())); }

void Rotate::describe(FieldWriter& out) const { out.number("speed", speed); }

}  // namespace cd
