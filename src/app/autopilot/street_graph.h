#pragma once
// The streets as the autopilot plans over them: crossings and the stretches of street
// between neighbouring crossings, on the ground plane (x, z as Vector2 x, y; metres). Some
// crossings lie on open ground (the start plaza), where the car may drive straight from one to
// another and a slide in the open has room. Built once; planning over it allocates nothing.

#include <array>
#include <cstddef>
#include <span>

#include "platform/math.h"

namespace cd::app {

class StreetGraph {
 public:
  static constexpr std::size_t maxCrossings = 64;
  static constexpr std::size_t maxStreets = 128;
  static constexpr std::size_t maxLinks = 4;  ///< streets meeting at a crossing of a grid
  static constexpr float openMargin = 10.0f;  ///< m of open ground round the open crossings

  struct Crossing {
    Vector2 at;
    bool open = false;  ///< on open ground
    std::array<int, maxLinks> streets{-1, -1, -1, -1};
    int linkCount = 0;
  };

  struct Street {
    int from = 0;
    int to = 0;
    float length = 0.0f;  ///< m between the crossings' centres
  };

  /// Where a point lies along a street: the street, and how far from its `from` end.
  struct Place {
    int street = -1;
    float along = 0.0f;  ///< m from the street's `from` crossing
    float off = 0.0f;    ///< m from the centre line, positive to the right looking from `from`
  };

  /// A grid of straight streets: the ones along z at each of `xs`, the ones along x at each of
  /// `zs`, crossing at every pair; a crossing is open when `isOpen` says so of its centre.
  template <typename IsOpen>
  static StreetGraph grid(std::span<const float> xs, std::span<const float> zs, IsOpen isOpen);

  std::span<const Crossing> crossings() const { return {crossings_.data(), crossingCount_}; }
  std::span<const Street> streets() const { return {streets_.data(), streetCount_}; }
  const Crossing& crossing(int i) const { return crossings_[static_cast<std::size_t>(i)]; }
  const Street& street(int i) const { return streets_[static_cast<std::size_t>(i)]; }
  /// The crossing at the other end of street `s` from crossing `c`.
  int across(int s, int c) const;
  /// The street between two crossings, or -1.
  int between(int a, int b) const;

  /// The street whose centre line is nearest to `p`; none (street -1) past `reach` metres.
  Place locate(Vector2 p, float reach) const;
  /// Likewise, but of two streets about as near (in a crossing) the one that runs along `travel`.
  Place locate(Vector2 p, float reach, Vector2 travel) const;
  /// Within the open crossings' bounds, with the half street round them.
  bool onOpenGround(Vector2 p) const;
  /// Well inside the open ground: `inset` metres or more within the open crossings' bounds.
  bool amidOpenGround(Vector2 p, float inset) const;
  /// The open crossing nearest the middle of the open ground; -1 when none is open.
  int openMiddle() const;
  /// m from `p` to the open ground; 0 on it.
  float fromOpenGround(Vector2 p) const;
  /// The point of a place on its centre line, moved `off` metres to its right.
  Vector2 point(const Place& place) const;
  /// Unit direction of street `s` from its `from` end to its `to` end.
  Vector2 direction(int s) const;

  /// Adds a crossing; -1 when the graph is full.
  int addCrossing(Vector2 at, bool open);
  /// Adds the street between two crossings; -1 when the graph or a crossing is full.
  int addStreet(int from, int to);

 private:
  std::array<Crossing, maxCrossings> crossings_{};
  std::array<Street, maxStreets> streets_{};
  std::size_t crossingCount_ = 0;
  std::size_t streetCount_ = 0;
  Vector2 openMin_{1.0e9f, 1.0e9f};  // bounds of the open crossings' centres
  Vector2 openMax_{-1.0e9f, -1.0e9f};
};

template <typename IsOpen>
StreetGraph StreetGraph::grid(std::span<const float> xs, std::span<const float> zs, IsOpen isOpen) {
  StreetGraph g;
  const auto at = [&](std::size_t i, std::size_t j) { return static_cast<int>(j * xs.size() + i); };
  for (float z : zs) {
    for (float x : xs) g.addCrossing({x, z}, isOpen(Vector2{x, z}));
  }
  for (std::size_t j = 0; j < zs.size(); ++j) {
    for (std::size_t i = 0; i < xs.size(); ++i) {
      if (i + 1 < xs.size()) g.addStreet(at(i, j), at(i + 1, j));
      if (j + 1 < zs.size()) g.addStreet(at(i, j), at(i, j + 1));
    }
  }
  return g;
}

/// The city's own streets, from its layout: the grid of streets, the plaza's crossings open.
const StreetGraph& cityStreets();

}  // namespace cd::app
