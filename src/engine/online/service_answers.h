#pragma once
// The online service's answers (README "API, version 1"), read defensively: a body that is
// not what the API says gives nothing and a one-line reason, never an exception, and every
// id or text taken from it is checked before it names a request or reaches the screen.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cd::engine {

struct Session {
  std::string player;  ///< 32 lowercase hex digits
  std::string token;   ///< 64 hex digits; a secret: never logged, shown or put in an event
};

struct Ticket {
  std::string run;         ///< 32 lowercase hex digits
  std::uint64_t seed = 0;  ///< below 2^53
  double expires = 0.0;    ///< s since the epoch
};

enum class RunState { Queued, Pending, Accepted, Rejected };

struct RunStatus {
  RunState state = RunState::Pending;
  std::string reason;  ///< why it was rejected: printable, at most reasonLimit characters
};

struct BoardEntry {
  int rank = 0;
  std::string player;
  std::string name;  ///< printable ASCII, at most nameLimit characters
  std::int64_t score = 0;
  std::string run;
  int car = 0;
};

struct Board {
  std::optional<int> rank;  ///< the player's own, on an around-me board
  std::vector<BoardEntry> entries;
};

inline constexpr std::size_t nameLimit = 16;
inline constexpr std::size_t reasonLimit = 120;

/// 32 lowercase hex digits: a player's or a run's id.
bool isServiceId(std::string_view text);
/// 1 to 16 printable ASCII characters, not starting or ending in a space.
bool isPlayerName(std::string_view text);
/// The text with anything but printable ASCII dropped, cut to `limit` characters.
std::string printable(std::string_view text, std::size_t limit);

std::optional<Session> readSession(std::string_view body, std::string& error);
std::optional<Ticket> readTicket(std::string_view body, std::string& error);
/// GET /v1/runs/RUN's answer, and PUT's (which has no reason).
std::optional<RunStatus> readRunStatus(std::string_view body, std::string& error);
/// A top or around-me board's answer; at most `limit` entries are taken.
std::optional<Board> readBoard(std::string_view body, std::size_t limit, std::string& error);
/// A refusal's own line, `{"error": "..."}`, made printable; empty when there is none.
std::string refusalLine(std::string_view body);

const char* runStateName(RunState state);
std::optional<RunState> runStateNamed(std::string_view name);

}  // namespace cd::engine
