#pragma once
// The boards' rank index in Redis: a sorted set a board ("board:{BOARD}", hash-tagged so that
// a board's keys share a cluster slot), member the player id, score the player's best. It is
// an index only: PostgreSQL's bests are the truth, and a lost index is rebuilt from them.
// One BoardIndex is one connection: one thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/run_store.h"

namespace cd::server {

struct RankedPlayer {
  std::int64_t rank = 0;  ///< 1 the best
  std::string player;
  std::int64_t score = 0;
};

class BoardIndex {
 public:
  /// Connects over a unix socket; nothing, with a one-line error, when Redis cannot be reached.
  static std::unique_ptr<BoardIndex> connect(const std::string& socketPath, std::string& error);
  virtual ~BoardIndex() = default;

  /// Raises each player's score on its board to the best given (never lowers it).
  virtual bool raise(const std::vector<Best>& bests, std::string& error) = 0;
  /// Whether the index is whole: its marker is there (a Redis that lost its data has none).
  virtual bool built() = 0;
  /// Replaces every board with `bests` at once and sets the marker.
  virtual bool rebuild(const std::vector<Best>& bests, std::string& error) = 0;

  /// The `n` best of a board.
  virtual std::vector<RankedPlayer> top(const std::string& board, int n, std::string& error) = 0;
  /// The player with up to `n` on each side; empty when the player has no entry.
  virtual std::vector<RankedPlayer> around(const std::string& board, const std::string& player, int n,
                                           std::string& error) = 0;
  virtual std::optional<std::int64_t> rank(const std::string& board, const std::string& player) = 0;
};

}  // namespace cd::server
