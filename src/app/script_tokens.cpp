/*
 * Splits a script line into words in one pass from left to right, with i at the next unread
 * character. tokenizeScriptLine hands a quoted word to readQuoted, which returns where to go on,
 * or npos with the error set. The words read before an error stay in the result, so callers must
 * look at error first.
 */
#include "app/script_tokens.h"

namespace cd::app {

bool isScriptSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimScriptSpace(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && isScriptSpace(text[b])) ++b;
  while (e > b && isScriptSpace(text[e - 1])) --e;
  // Text that is all white space leaves b equal to e and gives an empty view.
  return text.substr(b, e - b);
}

namespace {

/// Reads the quoted text that starts at line[i]; returns the offset after its closing quote,
/// or npos with error set.
std::size_t readQuoted(std::string_view line, std::size_t i, std::string& text, std::string& error) {
  for (++i; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') return i + 1;
    if (c == '\\') {
      if (i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        text += line[++i];
        continue;
      }
      error = "a backslash in a quoted text must be followed by \" or \\";
      return std::string_view::npos;
    }
    text += c;
  }
  error = "the quoted text has no closing quote";
  return std::string_view::npos;
}

}  // namespace

ScriptTokens tokenizeScriptLine(std::string_view line) {
  ScriptTokens out;
  out.codeEnd = line.size();
  std::size_t i = 0;
  while (i < line.size()) {
    if (isScriptSpace(line[i])) {
      ++i;
      continue;
    }
    // Seen only where a word could start, so a#b is one word, while a #b yields just a.
    if (line[i] == '#') {
      out.codeEnd = i;
      break;
    }
    ScriptToken token;
    token.begin = i;
    if (line[i] == '"') {
      token.quoted = true;
      i = readQuoted(line, i, token.text, out.error);
      if (i == std::string_view::npos) return out;
      if (i < line.size() && !isScriptSpace(line[i])) {
        out.error = "a quoted text must be followed by white space";
        return out;
      }
    } else {
      while (i < line.size() && !isScriptSpace(line[i])) ++i;
      token.text = std::string(line.substr(token.begin, i - token.begin));
    }
    token.end = i;
    out.tokens.push_back(std::move(token));
  }
  return out;
}

}  // namespace cd::app
