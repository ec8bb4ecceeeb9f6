/*
 * Holds the city's plan as constant tables and works out areas of ground from them. The street
 * centre lines in the header make the grid, and a block is what is left between four of them, so
 * moving a line reshapes the blocks beside it. Props are stored relative to a block's centre and
 * follow such a change; coins, clocks and traffic are stored in world metres and do not. Nothing
 * here changes at run time, so the accessors can be called in any order.
 */
#include "scenes/city/city_layout.h"

#include <algorithm>

namespace cd::scenes::city {

namespace {

using K = BlockKind;

// Columns run along x from the west, rows along z from the south. The four plaza blocks
// around the crossing at (-115, -95) and the streets between them make the open start plaza.
constexpr BlockPlan blocks[] = {
    {0, 0, K::Tower, 2, 0, true},  {1, 0, K::Pair, 1, 1, false},  {2, 0, K::Row, 0, 2, false},
    {3, 0, K::Tower, 3, 3, true},  {4, 0, K::Pair, 2, 4, true},   {5, 0, K::Row, 1, 5, false},
    {0, 1, K::Pair, 0, 2, false},  {1, 1, K::Park, 0, 0, false},  {2, 1, K::Tower, 1, 4, true},
    {3, 1, K::Row, 2, 0, false},   {4, 1, K::Tower, 0, 1, false}, {5, 1, K::Pair, 3, 3, true},
    {0, 2, K::Row, 1, 3, false},   {1, 2, K::Tower, 2, 5, true},  {2, 2, K::Plaza, 0, 0, false},
    {3, 2, K::Plaza, 0, 0, false}, {4, 2, K::Pair, 1, 0, false},  {5, 2, K::Tower, 3, 2, true},
    {0, 3, K::Tower, 0, 4, false}, {1, 3, K::Pair, 2, 1, true},   {2, 3, K::Plaza, 0, 0, false},
    {3, 3, K::Plaza, 0, 0, false}, {4, 3, K::Park, 0, 0, false},  {5, 3, K::Row, 0, 5, false},
    {0, 4, K::Pair, 1, 0, false},  {1, 4, K::Row, 3, 2, true},    {2, 4, K::Tower, 1, 3, false},
    {3, 4, K::Pair, 0, 5, true},   {4, 4, K::Tower, 2, 4, true},  {5, 4, K::Pair, 1, 1, false},
    {0, 5, K::Row, 2, 1, false},   {1, 5, K::Tower, 0, 3, true},  {2, 5, K::Pair, 3, 4, false},
    {3, 5, K::Park, 0, 0, false},  {4, 5, K::Row, 1, 2, true},    {5, 5, K::Tower, 3, 0, true},
};

// Block-local, 1.5 m in from the kerb; the builder mirrors the pattern on every other block.
constexpr float kerbSide = 18.5f;
// A block is 40 m square, so its kerb is 20 m from the centre. Mirroring flips only x, so the
// cones change sides but keep their z. The fence is 4 m long and centred at z = 9, so with its 90
// degree turn it covers z from 7 to 11 along the kerb.
constexpr PropSpot pavement[] = {
    {PropKind::LampPost, {kerbSide, kerbSide}, 0.0f},  {PropKind::LampPost, {-kerbSide, kerbSide}, 0.0f},
    {PropKind::LampPost, {kerbSide, -kerbSide}, 0.0f}, {PropKind::LampPost, {-kerbSide, -kerbSide}, 0.0f},
    {PropKind::Bin, {7.0f, kerbSide}, 0.0f},           {PropKind::Bin, {-7.0f, -kerbSide}, 0.0f},
    {PropKind::Cone, {kerbSide, 5.0f}, 0.0f},          {PropKind::Cone, {kerbSide, 6.5f}, 0.0f},
    {PropKind::Cone, {kerbSide, 8.0f}, 0.0f},          {PropKind::Fence, {-kerbSide, 9.0f}, 90.0f},
};

// Fences on the lawn's edge, 4 m each, with a gateway in the middle of every side.
constexpr float lawnEdge = 16.0f;
// Along each side the fences meet end to end: centres 5.5, 9.5 and 13.5 cover 3.5 to 15.5, which
// leaves a gateway 7 m wide. Every spot has a twin across x = 0 or lies on it, so a mirrored park
// looks the same as a plain one.
constexpr PropSpot park[] = {
    {PropKind::LampPost, {kerbSide, kerbSide}, 0.0f},
    {PropKind::LampPost, {-kerbSide, kerbSide}, 0.0f},
    {PropKind::LampPost, {kerbSide, -kerbSide}, 0.0f},
    {PropKind::LampPost, {-kerbSide, -kerbSide}, 0.0f},
    {PropKind::Bin, {0.0f, 10.0f}, 0.0f},
    {PropKind::Bin, {0.0f, -10.0f}, 0.0f},
    {PropKind::Fence, {5.5f, lawnEdge}, 0.0f},
    {PropKind::Fence, {9.5f, lawnEdge}, 0.0f},
    {PropKind::Fence, {13.5f, lawnEdge}, 0.0f},
    {PropKind::Fence, {-5.5f, lawnEdge}, 0.0f},
    {PropKind::Fence, {-9.5f, lawnEdge}, 0.0f},
    {PropKind::Fence, {-13.5f, lawnEdge}, 0.0f},
    {PropKind::Fence, {5.5f, -lawnEdge}, 0.0f},
    {PropKind::Fence, {9.5f, -lawnEdge}, 0.0f},
    {PropKind::Fence, {13.5f, -lawnEdge}, 0.0f},
    {PropKind::Fence, {-5.5f, -lawnEdge}, 0.0f},
    {PropKind::Fence, {-9.5f, -lawnEdge}, 0.0f},
    {PropKind::Fence, {-13.5f, -lawnEdge}, 0.0f},
    {PropKind::Fence, {lawnEdge, 5.5f}, 90.0f},
    {PropKind::Fence, {lawnEdge, 9.5f}, 90.0f},
    {PropKind::Fence, {lawnEdge, 13.5f}, 90.0f},
    {PropKind::Fence, {lawnEdge, -5.5f}, 90.0f},
    {PropKind::Fence, {lawnEdge, -9.5f}, 90.0f},
    {PropKind::Fence, {lawnEdge, -13.5f}, 90.0f},
    {PropKind::Fence, {-lawnEdge, 5.5f}, 90.0f},
    {PropKind::Fence, {-lawnEdge, 9.5f}, 90.0f},
    {PropKind::Fence, {-lawnEdge, 13.5f}, 90.0f},
    {PropKind::Fence, {-lawnEdge, -5.5f}, 90.0f},
    {PropKind::Fence, {-lawnEdge, -9.5f}, 90.0f},
    {PropKind::Fence, {-lawnEdge, -13.5f}, 90.0f},
};

// Three coins 6 m apart down the middle of a stretch of street between two crossings; the
// last four where the start plaza opens onto its streets, the first straight ahead of the start.
constexpr GroundPoint alongZ{0.0f, 6.0f};
constexpr GroundPoint alongX{6.0f, 0.0f};
// The backward steps serve the runs that leave the plaza southwards and westwards, so that their
// first coin is still the one nearest the plaza.
constexpr GroundPoint backZ{0.0f, -6.0f};
constexpr GroundPoint backX{-6.0f, 0.0f};
// The first run puts coins at z = -131, -125 and -119. The middle one is halfway between the
// crossings at -155 and -95, so a run on another stretch starts 6 m before that stretch's
// midpoint.
constexpr CoinRun coins[] = {
    {{-295.0f, -131.0f}, alongZ, 3}, {{-235.0f, -251.0f}, alongZ, 3}, {{-235.0f, 49.0f}, alongZ, 3},
    {{-175.0f, -251.0f}, alongZ, 3}, {{-115.0f, 49.0f}, alongZ, 3},   {{-55.0f, -251.0f}, alongZ, 3},
    {{5.0f, -71.0f}, alongZ, 3},     {{65.0f, -191.0f}, alongZ, 3},   {{65.0f, 49.0f}, alongZ, 3},
    {{-91.0f, -275.0f}, alongX, 3},  {{-211.0f, -215.0f}, alongX, 3}, {{29.0f, -215.0f}, alongX, 3},
    {{-271.0f, 25.0f}, alongX, 3},   {{-31.0f, 25.0f}, alongX, 3},    {{-151.0f, 85.0f}, alongX, 3},
    {{29.0f, 85.0f}, alongX, 3},     {{-106.0f, -35.0f}, alongX, 3},  {{-49.0f, -95.0f}, alongX, 3},
    {{-181.0f, -95.0f}, backX, 3},   {{-115.0f, -161.0f}, backZ, 3},
};

// Each clock is on a street's centre line, halfway between two crossings, on a stretch that has no
// coins: z = -245 lies midway between -275 and -215.
constexpr GroundPoint clocks[] = {
    {-295.0f, -245.0f}, {-295.0f, 55.0f}, {-115.0f, -245.0f}, {5.0f, 55.0f},
    {65.0f, -125.0f},   {-205.0f, 85.0f}, {-25.0f, -275.0f},  {-265.0f, -35.0f},
};

// Only on the streets that miss the plaza, 5 m right of the centre line.
constexpr TrafficPoint traffic[] = {
    {{-285.0f, -280.0f}, "x"}, {{45.0f, -270.0f}, "-x"}, {{-285.0f, -220.0f}, "x"}, {{55.0f, -210.0f}, "-x"},
    {{-265.0f, 20.0f}, "x"},   {{45.0f, 90.0f}, "-x"},   {{-285.0f, 80.0f}, "x"},   {{-290.0f, -265.0f}, "z"},
    {{-300.0f, 75.0f}, "-z"},  {{-240.0f, 75.0f}, "-z"}, {{10.0f, -265.0f}, "z"},   {{0.0f, 75.0f}, "-z"},
    {{70.0f, -265.0f}, "z"},   {{60.0f, 75.0f}, "-z"},
};

// From a street's centre line to its kerb, 10 m.
constexpr float halfStreet = streetWidth * 0.5f;

}  // namespace

// The spans returned here and below view static arrays: nothing is copied, and they stay valid for
// the whole program.
std::span<const BlockPlan> blockPlans() { return blocks; }

// Moves in from the centre lines on both sides by half a street. Block (0, 0) lies between x =
// -295 and -235, which gives -285 to -245. The indices are not checked: the upper edge reads entry
// column + 1, so column and row must stay within 0 to 5.
Area blockArea(int column, int row) {
  return {streetXs[static_cast<std::size_t>(column)] + halfStreet, streetZs[static_cast<std::size_t>(row)] + halfStreet,
          streetXs[static_cast<std::size_t>(column) + 1] - halfStreet,
          streetZs[static_cast<std::size_t>(row) + 1] - halfStreet};
}

// Moves out by half a street instead, to take in the whole width of the outer streets: x from -305
// to 75, z from -285 to 95. It relies on both street arrays being in ascending order.
Area cityArea() {
  return {streetXs.front() - halfStreet, streetZs.front() - halfStreet, streetXs.back() + halfStreet,
          streetZs.back() + halfStreet};
}

// Takes the smallest rectangle round all plaza blocks, which is how the streets between them get
// included. Here that is x from -165 to -65 and z from -145 to -45. A plaza block placed elsewhere
// would stretch the rectangle over everything in between.
Area plazaArea() {
  // Starts inside out, with the city's maxima as minima and the reverse, so the first plaza block
  // replaces all four values. Without a plaza block the area would stay inside out, with negative
  // width and depth.
  Area area{cityArea().maxX, cityArea().maxZ, cityArea().minX, cityArea().minZ};
  for (const BlockPlan& b : blocks) {
    if (b.kind != BlockKind::Plaza) continue;
    const Area a = blockArea(b.column, b.row);
    area = {std::min(area.minX, a.minX), std::min(area.minZ, a.minZ), std::max(area.maxX, a.maxX),
            std::max(area.maxZ, a.maxZ)};
  }
  return area;
}

std::span<const PropSpot> pavementProps() { return pavement; }
std::span<const PropSpot> parkProps() { return park; }
std::span<const CoinRun> coinRuns() { return coins; }
std::span<const GroundPoint> clockPoints() { return clocks; }
// The directions are string literals, so their pointers stay valid as long as the table does.
std::span<const TrafficPoint> trafficPoints() { return traffic; }

}  // namespace cd::scenes::city
