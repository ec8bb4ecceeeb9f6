#include "app/autopilot/street_graph.h"
#include "scenes/city/city_layout.h"

namespace cd::app {

const StreetGraph& cityStreets() {
  namespace city = scenes::city;
  // The plaza's paving and the streets round it: nothing stands between two of their crossings.
  static const StreetGraph streets = [] {
    city::Area open = city::plazaArea();
    const float edge = city::streetWidth * 0.5f + 1.0f;
    open = {open.minX - edge, open.minZ - edge, open.maxX + edge, open.maxZ + edge};
    return StreetGraph::grid(city::streetXs, city::streetZs, [open](Vector2 at) {
      return open.contains({at.x, at.y});
    });
  }();
  return streets;
}

}  // namespace cd::app
