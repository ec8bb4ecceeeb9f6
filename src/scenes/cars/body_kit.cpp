/*
 * Appends shared details to a car's list of pieces, as boxes in the car's frame. addEnds works out
 * its places from bodySize and bodyHeight, so a model needs its final measures before the call.
 */
#include "scenes/cars/body_kit.h"

namespace cd::scenes::cars {

void addCabin(CarModel& model, Vector3 centre, Vector3 size) {
  model.pieces.push_back({"Cabin", centre, size, Finish::Paint});
  // Proud of the cabin's sides and ends by 2 cm, so the glass shows all round.
  const float band = 0.55f * size.y;
  model.pieces.push_back(
      {"Glass", centre - Vector3{0.0f, 0.1f * size.y, 0.0f}, {size.x + 0.04f, band, size.z + 0.04f}, Finish::Glass});
}

void addEnds(CarModel& model) {
  const Vector3 body = model.bodySize;
  const float nose = 0.5f * body.z;
  // The bumpers are 0.2 m high, so a centre 0.1 m above the body's underside sets their lower
  // edges flush with it: 0.525 m for a body from 0.425 m up.
  const float low = model.bodyHeight - 0.5f * body.y + 0.1f;
  const float lamps = model.bodyHeight + 0.2f * body.y;
  const float lampX = 0.5f * body.x - 0.25f;
  model.pieces.push_back({"BumperFront", {0.0f, low, nose + 0.04f}, {body.x + 0.04f, 0.2f, 0.12f}, Finish::Trim});
  model.pieces.push_back({"BumperRear", {0.0f, low, -nose - 0.04f}, {body.x + 0.04f, 0.2f, 0.12f}, Finish::Trim});
  for (float side : {-1.0f, 1.0f}) {
    const char* tag = side < 0.0f ? "Left" : "Right";
    model.pieces.push_back(
        {std::string("Headlamp") + tag, {side * lampX, lamps, nose + 0.01f}, {0.32f, 0.12f, 0.04f}, Finish::Lamp});
    model.pieces.push_back(
        {std::string("TailLamp") + tag, {side * lampX, lamps, -nose - 0.01f}, {0.32f, 0.1f, 0.04f}, Finish::Tail});
  }
}

}  // namespace cd::scenes::cars
