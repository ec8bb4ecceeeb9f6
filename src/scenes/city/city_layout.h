#pragma once
// The city's plan: a grid of streets, what stands on each block, where the props, pickups
// and traffic go. Metres on the ground plane; the builders read only this.

#include <array>
#include <span>

namespace cd::scenes::city {

/// A point on the ground: world x and z.
struct GroundPoint {
  float x = 0.0f;
  float z = 0.0f;
};

/// An axis-aligned area of the ground.
struct Area {
  float minX = 0.0f;
  float minZ = 0.0f;
  float maxX = 0.0f;
  float maxZ = 0.0f;

  GroundPoint centre() const { return {(minX + maxX) * 0.5f, (minZ + maxZ) * 0.5f}; }
  float width() const { return maxX - minX; }
  float depth() const { return maxZ - minZ; }
  bool contains(GroundPoint p) const { return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ; }
};

inline constexpr float streetWidth = 20.0f;
/// Centre lines of the streets that run along z, at these x.
inline constexpr std::array<float, 7> streetXs{-295.0f, -235.0f, -175.0f, -115.0f, -55.0f, 5.0f, 65.0f};
/// Centre lines of the streets that run along x, at these z.
inline constexpr std::array<float, 7> streetZs{-275.0f, -215.0f, -155.0f, -95.0f, -35.0f, 25.0f, 85.0f};
inline constexpr int columns = static_cast<int>(streetXs.size()) - 1;
inline constexpr int rows = static_cast<int>(streetZs.size()) - 1;
/// From the kerb to the buildings; the props stand on it.
inline constexpr float pavementWidth = 4.0f;
/// Height of a coin's or clock's centre: the car's pickup trigger passes through it.
inline constexpr float pickupHeight = 1.0f;
/// Heights of the buildings, by a block's height number.
inline constexpr std::array<float, 4> buildingHeights{8.0f, 14.0f, 22.0f, 32.0f};
inline constexpr int buildingColours = 6;

enum class BlockKind {
  Tower,  ///< one building over the whole block
  Pair,   ///< two buildings side by side
  Row,    ///< three narrow buildings of stepped heights
  Park,   ///< lawn behind fences
  Plaza   ///< open paving, part of the start plaza
};

struct BlockPlan {
  int column;  ///< 0..columns-1, between streetXs[column] and streetXs[column + 1]
  int row;     ///< 0..rows-1, likewise along z
  BlockKind kind;
  int height;  ///< into buildingHeights, for the first building
  int colour;  ///< 0..buildingColours-1, for the first building
  bool roof;   ///< a plant-room box on the first building
};

/// Every block of the grid, once.
std::span<const BlockPlan> blockPlans();

/// Between the kerbs of the streets around a block.
Area blockArea(int column, int row);
/// The ground inside the border walls: the outer streets included.
Area cityArea();
/// The paving of the plaza blocks and the streets between them.
Area plazaArea();

enum class PropKind { LampPost, Cone, Bin, Fence };

/// A prop placed relative to its block's centre; a fence runs along x, turned by yaw.
struct PropSpot {
  PropKind kind;
  GroundPoint at;
  float yawDegrees;
};

/// On the pavements of a block with buildings.
std::span<const PropSpot> pavementProps();
/// On and around a park.
std::span<const PropSpot> parkProps();

/// A line of coins: the first at `from`, each next one `step` further.
struct CoinRun {
  GroundPoint from;
  GroundPoint step;
  int count;
};

std::span<const CoinRun> coinRuns();
std::span<const GroundPoint> clockPoints();

/// A traffic car's start, in the right-hand lane, with a long stretch of street ahead.
struct TrafficPoint {
  GroundPoint at;
  const char* direction;  ///< "x", "-x", "z" or "-z"
};

std::span<const TrafficPoint> trafficPoints();

}  // namespace cd::scenes::city
