#pragma once
// The words of one script line: white space separates them, `#` at the start of the line
// or after white space starts a comment, and a text in double quotes is one word.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cd::app {

/// The one definition of white space in scripts: space, tab, newline, carriage return,
/// vertical tab and form feed.
bool isScriptSpace(char c);

/// The text without white space at either end.
std::string_view trimScriptSpace(std::string_view text);

struct ScriptToken {
  std::string text;  ///< the word as written, or the quoted text with its escapes undone
  bool quoted = false;
  std::size_t begin = 0;  ///< offsets in the line, quotes included
  std::size_t end = 0;
};

struct ScriptTokens {
  std::vector<ScriptToken> tokens;  ///< up to the comment
  std::size_t codeEnd = 0;          ///< where the comment starts, or the line's length
  std::string error;                ///< why the line cannot be read into words, else empty
};

/// Splits a line. Inside double quotes `\"` stands for a quote and `\\` for a backslash;
/// any other backslash, a quote left open, or a word glued to a closing quote is an error.
ScriptTokens tokenizeScriptLine(std::string_view line);

}  // namespace cd::app
