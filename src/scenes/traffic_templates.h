#pragma once
// The traffic car models "traffic/car1".."traffic/car12" that the city's spawn points create.

namespace cd::scenes {

void registerTrafficTemplates();

}  // namespace cd::scenes
