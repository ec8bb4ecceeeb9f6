/*
 * Copies the bytes that a predicate keeps and writes each other byte as \x with two hex digits;
 * the callers differ in the predicate, and inQuotes() adds the quotes.
 */
#include "engine/core/control_escape.h"

namespace cd::engine {

namespace {

template <class Keep>
std::string escapeUnless(std::string_view text, Keep keep) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Plain char may be signed: byte 0xE9 would then be negative, fail c >= 0x20 and give a
    // negative index into hex.
    const auto c = static_cast<unsigned char>(ch);
    if (keep(c)) {
      out += ch;
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

}  // namespace

std::string escapeControls(std::string_view text) {
  return escapeUnless(text, [](unsigned char c) { return c >= 0x20 && c != 0x7F; });
}

std::string escapeForDisplay(std::string_view text) {
  return escapeUnless(text, [](unsigned char c) { return c >= 0x20 && c < 0x7F; });
}

std::string inQuotes(std::string_view text) { return "\"" + escapeControls(text) + "\""; }

}  // namespace cd::engine
