/*
 * Puts the minimap on the HUD and draws the city on it from the same plan the builders use, so the
 * map follows a change of the streets. The feed beside it links the map to the race and the
 * pickups' tag.
 */
#include "platform/ui.h"
#include "race/game_manager.h"
#include "race/minimap_feed.h"
#include "scenes/city/city_layout.h"
#include "scenes/city/city_parts.h"
#include "scenes/city/pickup_templates.h"
#include "scenes/ui_builder.h"

namespace cd::scenes::city {

namespace {

// Right of the screen, clear of the camera button above and the pedals below.
constexpr Vector2 minimapAt{565.0f, -50.0f};
// Square like the city, which is 380 m each way, so both axes can share one scale.
constexpr Vector2 minimapSize{210.0f, 210.0f};

Minimap::Patch patch(const Area& a) { return {{a.minX, a.minZ}, {a.maxX, a.maxZ}}; }

}  // namespace

void buildMinimap(GameObject hud, GameManager& race) {
  GameObject o = place("Minimap", hud, minimapAt);
  Minimap& map = o.addComponent<Minimap>();
  map.size = minimapSize;
  const Area city = cityArea();
  map.area = patch(city);
  const float half = streetWidth * 0.5f;
  // Each street spans the whole city, so streets overlap at the crossings.
  for (const float x : streetXs) map.streets.push_back(patch({x - half, city.minZ, x + half, city.maxZ}));
  for (const float z : streetZs) map.streets.push_back(patch({city.minX, z - half, city.maxX, z + half}));
  map.streets.push_back(patch(plazaArea()));

  MinimapFeed& feed = o.addComponent<MinimapFeed>();
  feed.map = map;
  feed.race = race;
  feed.pickupTag = pickupTag;
}

}  // namespace cd::scenes::city
