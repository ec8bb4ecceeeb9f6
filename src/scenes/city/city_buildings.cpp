/*
 * Puts solid boxes on the city's blocks and walls round its edge. buildBuildings goes through the
 * block plans, takes the pavement off each block to get a lot, cuts the lot into slices by the
 * block's kind and has one BuildingMaker fill them. Parks and plazas get no building. Buildings,
 * roofs and walls are all made with the same combo breaker string.
 */
#include <string>

#include "scenes/city/city_parts.h"

namespace cd::scenes::city {

namespace {

constexpr const char* comboBreaker = "combo_breaker";
constexpr float roofShare = 0.4f;  // of the building's footprint, each way
constexpr float roofHeight = 3.0f;
constexpr float wallHeight = 4.0f;
constexpr float wallThickness = 2.0f;

// Keeps the parent object and the running number, so one maker serves the whole city; a second
// would start the names at 0 again. It holds the look by reference, so the look must outlive it.
class BuildingMaker {
 public:
  explicit BuildingMaker(const CityLook& look) : look_(look), parent_(GameObject::create("Buildings")) {}

  /// A building on `area` of the ground, of a height and colour from the plan's tables.
  void building(const Area& area, int height, int colour, bool roof) {
    // Height and colour wrap round their tables, so callers can add an offset to the plan's
    // numbers without checking for the end.
    const float h = buildingHeights[static_cast<std::size_t>(height) % buildingHeights.size()];
    const std::shared_ptr<Material>& paint = look_.buildings[static_cast<std::size_t>(colour) % buildingColours];
    const GroundPoint c = area.centre();
    // Counted once per building, roof or not, so a roof bears the number of the building it stands
    // on and roof numbers can have gaps.
    const std::string number = std::to_string(count_++);
    solidBox("Building" + number, comboBreaker, parent_, {c.x, h * 0.5f, c.z}, {area.width(), h, area.depth()},
             look_.box, paint);
    if (!roof) return;
    solidBox("Roof" + number, comboBreaker, parent_, {c.x, h + roofHeight * 0.5f, c.z},
             {area.width() * roofShare, roofHeight, area.depth() * roofShare}, look_.box, look_.roof);
  }

 private:
  const CityLook& look_;
  GameObject parent_;
  int count_ = 0;
};

/// The part `index` of `parts` equal slices of area, cut across x or across z.
Area slice(const Area& area, int index, int parts, bool acrossX) {
  // For a lot 30 m wide, part 1 of 3 runs from 10 m to 20 m past minX. Neighbouring slices share
  // an edge, so their buildings stand wall to wall.
  const float share = 1.0f / static_cast<float>(parts);
  const float from = static_cast<float>(index) * share;
  const float to = from + share;
  if (acrossX) return {area.minX + area.width() * from, area.minZ, area.minX + area.width() * to, area.maxZ};
  return {area.minX, area.minZ + area.depth() * from, area.maxX, area.minZ + area.depth() * to};
}

void border(const CityLook& look) {
  GameObject walls = GameObject::create("Walls");
  const Area city = cityArea();
  const GroundPoint c = city.centre();
  const float y = wallHeight * 0.5f;
  // Half a thickness outward puts each wall's inner face on the city's edge, so the walls take no
  // ground from it.
  const float out = wallThickness * 0.5f;
  // The spans reach one thickness past the city at both ends, which closes the corners.
  const float spanX = city.width() + 2.0f * wallThickness;
  const float spanZ = city.depth() + 2.0f * wallThickness;
  solidBox("WallSouth", comboBreaker, walls, {c.x, y, city.minZ - out}, {spanX, wallHeight, wallThickness}, look.box,
           look.wall);
  solidBox("WallNorth", comboBreaker, walls, {c.x, y, city.maxZ + out}, {spanX, wallHeight, wallThickness}, look.box,
           look.wall);
  solidBox("WallWest", comboBreaker, walls, {city.minX - out, y, c.z}, {wallThickness, wallHeight, spanZ}, look.box,
           look.wall);
  solidBox("WallEast", comboBreaker, walls, {city.maxX + out, y, c.z}, {wallThickness, wallHeight, spanZ}, look.box,
           look.wall);
}

}  // namespace

void buildBuildings(const CityLook& look) {
  BuildingMaker make(look);
  for (const BlockPlan& b : blockPlans()) {
    const Area block = blockArea(b.column, b.row);
    const Area lot{block.minX + pavementWidth, block.minZ + pavementWidth, block.maxX - pavementWidth,
                   block.maxZ - pavementWidth};
    // Neighbouring blocks split the other way, so rows of pairs do not line up.
    const bool acrossX = (b.column + b.row) % 2 == 0;
    switch (b.kind) {
      case BlockKind::Tower: make.building(lot, b.height, b.colour, b.roof); break;
      case BlockKind::Pair:
        make.building(slice(lot, 0, 2, acrossX), b.height, b.colour, b.roof);
        // Only the first slice follows the plan's roof flag; the others shift its height and
        // colour by fixed steps and get no roof block.
        make.building(slice(lot, 1, 2, acrossX), b.height + 2, b.colour + 3, false);
        break;
      case BlockKind::Row:
        make.building(slice(lot, 0, 3, acrossX), b.height, b.colour, b.roof);
        make.building(slice(lot, 1, 3, acrossX), b.height + 1, b.colour + 2, false);
        make.building(slice(lot, 2, 3, acrossX), b.height + 3, b.colour + 4, false);
        break;
      case BlockKind::Park:
      case BlockKind::Plaza: break;
    }
  }
  border(look);
}

}  // namespace cd::scenes::city
