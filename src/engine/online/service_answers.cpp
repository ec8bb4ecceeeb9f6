/*
 * Turns the service's JSON bodies into structs whose ids, numbers and text have been checked. A
 * reader first parses through object(), then pulls fields out with idField and wholeField, which
 * give nothing when a field is missing or of the wrong kind, and builds its result only once the
 * required ones are there. On failure it sets error and returns nothing; on success error keeps
 * what it held. Fields that no reader asks for are ignored.
 */
#include "engine/online/service_answers.h"

#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

namespace cd::engine {

namespace {

using Json = nlohmann::json;

// Whole numbers up to this one are exact in a double, so the cast to an integer in readTicket
// loses nothing.
constexpr double seedLimit = 9007199254740992.0;  // 2^53

std::optional<Json> object(std::string_view body, std::string& error) {
  // The last argument turns exceptions off: a body that does not parse comes back as a discarded
  // value, which the next line tests.
  Json json = Json::parse(body.begin(), body.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = "it is not a JSON object";
    return std::nullopt;
  }
  return json;
}

// Uppercase digits are refused, so a caller that accepts them must lower the text first, as
// readSession does with the token.
bool isHex(std::string_view text, std::size_t digits) {
  if (text.size() != digits) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// A missing field, a field that is no string and a malformed id all give the same nothing; the
// caller words the error.
std::optional<std::string> idField(const Json& json, const char* name) {
  const auto it = json.find(name);
  if (it == json.end() || !it->is_string() || !isServiceId(it->get_ref<const std::string&>())) return std::nullopt;
  return it->get<std::string>();
}

template <typename T>
std::optional<T> wholeField(const Json& json, const char* name, T low, T high) {
  const auto it = json.find(name);
  // A number written with a fraction or an exponent, such as 1.0 or 1e3, is parsed as floating
  // point and refused here.
  if (it == json.end() || !it->is_number_integer()) return std::nullopt;
  if (it->is_number_unsigned()) {
    const auto value = it->get<std::uint64_t>();
    // Compared at 64 bits before narrowing: 4294967297 cast straight to a 32-bit int would turn
    // into 1 and pass as a small number.
    if (value > static_cast<std::uint64_t>(high)) return std::nullopt;
    return static_cast<T>(value);
  }
  // The parser keeps non-negative integers as unsigned, so a parsed value that gets here is
  // negative: a score of -5 passes, a seed of -1 does not.
  const auto value = it->get<std::int64_t>();
  if (value < static_cast<std::int64_t>(low) || value > static_cast<std::int64_t>(high)) return std::nullopt;
  return static_cast<T>(value);
}

std::optional<BoardEntry> readEntry(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  BoardEntry entry;
  const auto rank = wholeField<int>(json, "rank", 1, 1 << 30);
  const auto player = idField(json, "player");
  const auto score = wholeField<std::int64_t>(json, "score", -(std::int64_t{1} << 53), std::int64_t{1} << 53);
  const auto car = wholeField<int>(json, "car", 0, 5);
  if (!rank || !player || !score || !car) return std::nullopt;
  entry.rank = *rank;
  entry.player = *player;
  entry.score = *score;
  entry.car = *car;
  if (const auto run = idField(json, "run")) entry.run = *run;
  const auto name = json.find("name");
  entry.name = name != json.end() && name->is_string() ? printable(name->get_ref<const std::string&>(), nameLimit) : "";
  // Player 0123456789... becomes "Driver 012345": 13 characters, within nameLimit.
  if (entry.name.empty()) entry.name = "Driver " + entry.player.substr(0, 6);
  return entry;
}

}  // namespace

bool isServiceId(std::string_view text) { return isHex(text, 32); }

bool isPlayerName(std::string_view text) {
  if (text.empty() || text.size() > nameLimit || text.front() == ' ' || text.back() == ' ') return false;
  for (const char c : text) {
    // Bytes above 0x7f are refused whether char is signed or not: they are either negative, so
    // below 0x20, or above 0x7e.
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

// The limit counts the characters kept, not those read: "A", a newline and "B" with a limit of 2
// give "AB". A UTF-8 letter outside ASCII loses all its bytes.
std::string printable(std::string_view text, std::size_t limit) {
  std::string out;
  for (const char c : text) {
    if (out.size() == limit) break;
    if (c >= 0x20 && c <= 0x7e) out += c;
  }
  return out;
}

std::optional<Session> readSession(std::string_view body, std::string& error) {
  const auto json = object(body, error);
  if (!json) return std::nullopt;
  const auto player = idField(*json, "player");
  const auto token = json->find("token");
  if (!player || token == json->end() || !token->is_string()) {
    error = "it has no player and token";
    return std::nullopt;
  }
  std::string value = token->get<std::string>();
  // Lowered before the check because isHex takes lowercase only. The cast to unsigned char
  // matters: tolower is undefined for a negative char.
  for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!isHex(value, 64)) {
    error = "its token is not 64 hex digits";
    return std::nullopt;
  }
  return Session{*player, std::move(value)};
}

std::optional<Ticket> readTicket(std::string_view body, std::string& error) {
  const auto json = object(body, error);
  if (!json) return std::nullopt;
  const auto run = idField(*json, "run");
  // The upper bound is inclusive, hence the minus one: 9007199254740991 is the largest seed taken.
  const auto seed = wholeField<std::uint64_t>(*json, "seed", 0, static_cast<std::uint64_t>(seedLimit) - 1);
  const auto expires = json->find("expires");
  // The end() test must come before expires is dereferenced. The expiry is not compared with the
  // clock, so a ticket already past it is still returned.
  if (!run || !seed || expires == json->end() || !expires->is_number() || !std::isfinite(expires->get<double>())) {
    error = "it is not a ticket (a run id, a seed below 2^53 and an expiry)";
    return std::nullopt;
  }
  return Ticket{*run, *seed, expires->get<double>()};
}

std::optional<RunStatus> readRunStatus(std::string_view body, std::string& error) {
  const auto json = object(body, error);
  if (!json) return std::nullopt;
  const auto status = json->find("status");
  const auto state = status != json->end() && status->is_string() ? runStateNamed(status->get_ref<const std::string&>())
                                                                  : std::nullopt;
  // "queued" is a name runStateNamed knows, yet an answer that carries it is refused just like an
  // unknown one.
  if (!state || *state == RunState::Queued) {
    error = "it has no run status";
    return std::nullopt;
  }
  RunStatus result{*state, {}};
  // The reason is optional and taken whatever the state; without a string there it stays empty.
  if (const auto reason = json->find("reason"); reason != json->end() && reason->is_string()) {
    result.reason = printable(reason->get_ref<const std::string&>(), reasonLimit);
  }
  return result;
}

std::optional<Board> readBoard(std::string_view body, std::size_t limit, std::string& error) {
  const auto json = object(body, error);
  if (!json) return std::nullopt;
  const auto entries = json->find("entries");
  if (entries == json->end() || !entries->is_array()) {
    error = "it has no board entries";
    return std::nullopt;
  }
  Board board;
  // A missing or unusable rank leaves board.rank unset and does not refuse the board.
  board.rank = wholeField<int>(*json, "rank", 1, 1 << 30);
  for (const Json& item : *entries) {
    // Tested before the entry is read, so with a limit of 10 a malformed eleventh entry goes
    // unnoticed, while one among the first ten refuses the whole board.
    if (board.entries.size() == limit) break;
    auto entry = readEntry(item);
    if (!entry) {
      error = "it holds a board entry that is not one";
      return std::nullopt;
    }
    board.entries.push_back(std::move(*entry));
  }
  return board;
}

// The parse error is dropped, so a body that is not JSON and one without an error text both give
// an empty line.
std::string refusalLine(std::string_view body) {
  std::string ignored;
  const auto json = object(body, ignored);
  if (!json) return {};
  const auto line = json->find("error");
  return line != json->end() && line->is_string() ? printable(line->get_ref<const std::string&>(), reasonLimit) : "";
}

const char* runStateName(RunState state) {
  switch (state) {
    case RunState::Queued: return "queued";
    case RunState::Pending: return "pending";
    case RunState::Accepted: return "accepted";
    case RunState::Rejected: return "rejected";
  }
  // Reached only by a value outside the enumerators.
  return "queued";
}

// Matches against runStateName, so the two directions share one set of spellings. A new state
// needs a case there and a place in this list, or its name reads as nothing.
std::optional<RunState> runStateNamed(std::string_view name) {
  for (const RunState s : {RunState::Queued, RunState::Pending, RunState::Accepted, RunState::Rejected}) {
    if (name == runStateName(s)) return s;
  }
  return std::nullopt;
}

}  // namespace cd::engine
