/*
 * Pure checks on text from requests, by length and character range, plus the conversion of a count
 * and the naming of a car's board.
 */
#include "server/api_values.h"

#include <algorithm>

namespace cd::server {

namespace {

bool isLowerHex(std::string_view text, std::size_t digits) {
  // Uppercase digits are refused, so an id has one spelling.
  return text.size() == digits &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

bool isId(std::string_view text) { return isLowerHex(text, 32); }

bool isToken(std::string_view text) { return isLowerHex(text, 64); }

bool isPlayerName(std::string_view text) {
  // Emptiness is tested first because front() and back() need a character.
  if (text.empty() || text.size() > 16 || text.front() == ' ' || text.back() == ' ') return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

bool isBoardName(std::string_view text) {
  return text == "all" || (text.size() == 4 && text.substr(0, 3) == "car" && text[3] >= '0' && text[3] <= '5');
}

// Does not check the range: 6 would give "car6", which isBoardName refuses.
std::string carBoard(int car) { return "car" + std::to_string(car); }

std::optional<int> countParameter(const std::string* given, int fallback, int least, int most) {
  if (!given) return fallback;
  // Three digits say any count the API takes; more would only overflow.
  if (given->empty() || given->size() > 3 ||
      !std::all_of(given->begin(), given->end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // At most 999 here, so stoi cannot throw; leading zeros pass, "007" being 7.
  const int n = std::stoi(*given);
  if (n < least || n > most) return std::nullopt;
  return n;
}

}  // namespace cd::server
