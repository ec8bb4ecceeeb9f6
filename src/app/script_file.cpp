/*
 * Reads a script through readRegularFile and, on failure, turns the fault into one line naming the
 * path, passed through escapeControls; error is left untouched when the read succeeds.
 */
#include "app/script_file.h"

#include "app/small_file.h"
#include "engine/core/control_escape.h"

namespace cd::app {

std::optional<std::string> readScriptFile(const std::string& path, std::string& error) {
  FileFault fault;
  auto text = readRegularFile(path, maxScriptBytes, fault);
  if (text) return text;
  std::string why = fault.systemText;
  if (fault.kind == FileFault::Kind::NotRegular) why = "it is not a regular file";
  if (fault.kind == FileFault::Kind::TooLarge) why = "it is larger than 1 MiB";
  error = "cannot read the script \"" + engine::escapeControls(path) + "\": " + why;
  return std::nullopt;
}

}  // namespace cd::app
