/*
 * Turns saved numbers and booleans into text and back. Both number parsers share parseWhole, which
 * trims white space, drops a plus sign and requires from_chars to consume all that is left;
 * parseBool trims and compares words. Text that does not fit gives nullopt instead of a partial
 * value, which lets SaveHelper fall back to the caller's default.
 */
#include "state/value_text.h"

#include <charconv>
#include <system_error>

namespace cd::valuetext {

namespace {

// Tab to carriage return is the run 9 to 13, which matches isspace in the C locale.
bool isWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

/// Drops one leading "+", which from_chars does not take; a sign after it is not allowed.
std::optional<std::string_view> withoutPlus(std::string_view text) {
  if (text.empty() || text.front() != '+') return text;
  text.remove_prefix(1);
  // "+5" goes on as "5"; without this test "+-5" would be read as -5.
  if (!text.empty() && text.front() == '-') return std::nullopt;
  return text;
}

template <typename T, typename... Format>
std::optional<T> parseWhole(std::string_view text, Format... format) {
  const std::optional<std::string_view> body = withoutPlus(trimmed(text));
  if (!body || body->empty()) return std::nullopt;
  T value{};
  const char* end = body->data() + body->size();
  const auto [rest, error] = std::from_chars(body->data(), end, value, format...);
  // "12 3" parses as 12 but stops at the space, so rest is not end; "3000000000" sets the range
  // error for 32 bits.
  if (error != std::errc() || rest != end) return std::nullopt;
  return value;
}

bool equalsIgnoringCase(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != lowerWord[i]) return false;
  }
  return true;
}

}  // namespace

std::string formatInt(std::int32_t value) { return std::to_string(value); }

std::optional<std::int32_t> parseInt(std::string_view text) { return parseWhole<std::int32_t>(text); }

std::string formatFloat(float value) {
  // The shortest form of a float, such as "-1.1754944e-38", fits well within 32 characters.
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

std::optional<float> parseFloat(std::string_view text) { return parseWhole<float>(text, std::chars_format::general); }

std::string formatBool(bool value) { return value ? "True" : "False"; }

std::optional<bool> parseBool(std::string_view text) {
  const std::string_view word = trimmed(text);
  if (equalsIgnoringCase(word, "true")) return true;
  if (equalsIgnoringCase(word, "false")) return false;
  return std::nullopt;
}

}  // namespace cd::valuetext
