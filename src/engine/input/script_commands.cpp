/*
 * Finds commands in the table by name or by op and lists the words an argument may be, with
 * compile-time checks that hold the table to the shape this relies on.
 */
#include "engine/input/script_commands.h"

#include <iterator>

namespace cd::engine {

namespace {

constexpr std::size_t commandCount = std::size(scriptCommands);

constexpr bool inOpOrder() {
  for (std::size_t i = 0; i < commandCount; ++i) {
    if (scriptCommands[i].op != static_cast<ScriptOp>(i)) return false;
  }
  // The loop sees only the entries there are; this catches a missing one at the end. An op added
  // after Screenshot has to take its place here.
  return commandCount == static_cast<std::size_t>(ScriptOp::Screenshot) + 1;
}
static_assert(inOpOrder(), "scriptCommands holds every ScriptOp once, in order");

// The parser says "takes N or N+1 arguments" of a line whose last argument may be left out.
constexpr bool atMostOneOptional() {
  for (const ScriptCommandInfo& c : scriptCommands) {
    const ScriptArity arity = scriptArity(c.arguments);
    // An open-ended command has -1 as its most, which passes whatever its least is.
    if (arity.most > arity.least + 1) return false;
  }
  return true;
}
static_assert(atMostOneOptional(), "a command leaves out at most its last argument");

}  // namespace

const ScriptCommandInfo* findScriptCommand(std::string_view name) {
  for (const ScriptCommandInfo& c : scriptCommands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

// Indexes without a search, which is right only while inOpOrder() holds.
const ScriptCommandInfo& scriptCommand(ScriptOp op) { return scriptCommands[static_cast<std::size_t>(op)]; }

std::vector<std::string_view> scriptChoices(const ScriptCommandInfo& command, int position) {
  std::vector<std::string_view> words;
  for (int i = 0; i < position - 1; ++i) {
    // Past an argument of several words, positions no longer match the table's.
    if (scriptArgument(command.arguments, i).find("...") != std::string_view::npos) return words;
  }
  std::string_view argument = scriptArgument(command.arguments, position - 1);
  // Position 4 of pointer is [left|right|middle]; without its brackets it gives left, right and
  // middle.
  if (argument.starts_with('[') && argument.ends_with(']')) argument = argument.substr(1, argument.size() - 2);
  if (argument.find('|') == std::string_view::npos) return words;
  for (std::size_t start = 0; start <= argument.size();) {
    std::size_t end = argument.find('|', start);
    if (end == std::string_view::npos) end = argument.size();
    words.push_back(argument.substr(start, end - start));
    // After the last word start is one past the size, which ends the loop.
    start = end + 1;
  }
  return words;
}

}  // namespace cd::engine
