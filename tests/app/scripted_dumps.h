#pragma once
// Scripted headless runs of the real program whose standard output is the script's `dump`
// lines, and lookups in those dumps.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace cd::test {

/// The first object named `name` in the trees under `objects`, depth first, or null.
inline const nlohmann::json* findObject(const nlohmann::json& objects, const std::string& name) {
  for (const auto& o : objects) {
    if (o["name"] == name) return &o;
    if (const nlohmann::json* found = findObject(o["children"], name)) return found;
  }
  return nullptr;
}

struct DumpedRun {
  int exitCode = -1;
  std::string err;
  std::vector<nlohmann::json> dumps;

  /// The object of that name in dump `i`, from the first scene that holds it.
  const nlohmann::json& object(std::size_t i, const std::string& name) const {
    static const nlohmann::json none;
    if (i >= dumps.size()) {
      ADD_FAILURE() << "no dump " << i << " (there are " << dumps.size() << ")";
      return none;
    }
    for (const auto& scene : dumps[i]["scenes"]) {
      if (const nlohmann::json* o = findObject(scene["objects"], name)) return *o;
    }
    ADD_FAILURE() << "no " << name << " in dump " << i;
    return none;
  }
};

/// Writes `script` to `scriptFile` and runs the program headless with it and `arguments`.
inline DumpedRun runScripted(const std::filesystem::path& scriptFile, const std::string& script,
                             const std::string& arguments) {
  std::ofstream(scriptFile) << script;
  const ProgramResult p = runProgramApart("--headless --script " + scriptFile.string() + " " + arguments);
  DumpedRun r{p.exitCode, p.err, {}};
  std::istringstream lines(p.out);
  for (std::string l; std::getline(lines, l);) r.dumps.push_back(nlohmann::json::parse(l));
  return r;
}

}  // namespace cd::test
