/*
 * Rewrites control bytes as visible hex text: a tab (0x09) becomes the four characters \x09.
 */
#include "app/control_escape.h"

namespace cd::app {

std::string escapeControls(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Unsigned, so UTF-8 bytes from 0x80 up pass instead of comparing as negative.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7F) {
      out += ch;
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

}  // namespace cd::app
