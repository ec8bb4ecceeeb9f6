/*
 * Shows and empties the save store from the command line. A logical entry lies in the store as two
 * physical ones, a primary and a control copy, each with its own key and decoder; describeSave()
 * derives both keys from a known name, decodes what it finds and compares. saveShow() prints that
 * report from a snapshot, while saveReset() opens a snapshot only to learn whether the store can
 * be read, then asks, then clears the file. Problems go to standard error, the rest to out.
 */
#include "app/save_command.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/core/control_escape.h"
#include "engine/store/sqlite_settings_store.h"
#include "race/personal_best.h"
#include "state/player_name.h"
#include "state/player_settings.h"
#include "state/save_constants.h"
#include "state/string_encryptor.h"

namespace cd::app {

using engine::escapeControls;
using engine::escapeForDisplay;

SaveReport describeSave(const std::vector<std::pair<std::string, std::string>>& physical) {
  // The pointer returned leads into physical, so it holds for the length of this call; null means
  // the key is not stored.
  auto lookup = [&physical](const std::string& key) -> const std::string* {
    for (const auto& [k, v] : physical) {
      if (k == key) return &v;
    }
    return nullptr;
  };
  SaveReport report;
  // Physical keys that belong to a known name. What is left over at the end makes up the unknown
  // count.
  std::set<std::string> claimed;
  std::vector<std::string> names = SaveConstants::knownNames();
  names.push_back(PersonalBest::bestScore);
  names.push_back(PlayerName::entry);
  for (std::string& name : PlayerSettings::entryNames()) names.push_back(std::move(name));
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string primaryKey = StringEncryptor::EncryptStr(name);
    const std::string controlKey = StringEncryptor::EncryptStrControl(name);
    const std::string* primary = lookup(primaryKey);
    const std::string* control = lookup(controlKey);
    // A name with neither copy was never saved and gets no entry. One copy alone is enough for an
    // entry, which then comes out as not ok.
    if (!primary && !control) continue;
    if (primary) claimed.insert(primaryKey);
    if (control) claimed.insert(controlKey);
    SaveEntryView view{name, primary ? StringEncryptor::DecryptStr(*primary) : std::string(), false};
    // If the primary decodes to 120 and the control to 95, the entry shows 120 with ok false. With
    // the control alone the value stays empty, and ok is false because primary is null.
    view.ok = primary && control && view.value == StringEncryptor::DecryptStrControl(*control);
    report.entries.push_back(std::move(view));
  }
  for (const auto& entry : physical) {
    if (!claimed.contains(entry.first)) ++report.unknown;
  }
  return report;
}

namespace {

std::string storeFile(const std::string& folder) {
  return (std::filesystem::path(folder) / engine::SqliteSettingsStore::fileName).string();
}

bool storeExists(const std::string& folder) {
  std::error_code error;
  if (std::filesystem::exists(storeFile(folder), error)) return true;
  std::fprintf(stderr, "citydrift: no save store in \"%s\"\n", escapeControls(folder).c_str());
  return false;
}

int cannot(const char* what, const std::string& folder, const std::string& problem) {
  std::fprintf(stderr, "citydrift: cannot %s the save store \"%s\": %s\n", what,
               escapeControls(storeFile(folder)).c_str(), escapeControls(problem).c_str());
  return 1;
}

bool confirmed(const std::string& folder, std::FILE* in, std::FILE* out) {
  std::fprintf(out, "Delete every saved entry in \"%s\"? [y/N] ", escapeControls(folder).c_str());
  // The prompt ends without a newline, so it could stay in the buffer while fgets waits for the
  // answer.
  std::fflush(out);
  char line[64] = {};
  std::string answer;
  if (std::fgets(line, sizeof line, in)) answer = line;
  // Takes out the newline fgets keeps and any other white space: " Yes" and a newline become "yes"
  // after lowercasing. At end of input the answer is empty, which counts as no.
  std::erase_if(answer, [](unsigned char c) { return std::isspace(c) != 0; });
  std::transform(answer.begin(), answer.end(), answer.begin(), [](unsigned char c) { return std::tolower(c); });
  return answer == "y" || answer == "yes";
}

}  // namespace

int saveShow(const std::string& folder, std::FILE* out) {
  if (!storeExists(folder)) return 0;
  std::string problem;
  const auto store = engine::SqliteSettingsStore::openSnapshot(folder, problem);
  if (!store) return cannot("read", folder, problem);
  const SaveReport report = describeSave(store->entries());
  for (const SaveEntryView& e : report.entries) {
    std::fprintf(out, "%s\t%s\t%s\n", e.name.c_str(), escapeForDisplay(e.value).c_str(), e.ok ? "ok" : "damaged");
  }
  if (report.unknown > 0) std::fprintf(out, "unknown: %d\n", report.unknown);
  return 0;
}

int saveReset(const std::string& folder, bool yes, std::FILE* in, std::FILE* out) {
  // Nothing to delete is what was asked for; making a file just to empty it is not.
  if (!storeExists(folder)) return 0;
  std::string problem;
  // A damaged store is the player's evidence: it is reported, never emptied or moved.
  if (!engine::SqliteSettingsStore::openSnapshot(folder, problem)) return cannot("reset", folder, problem);
  // With yes set, the question is skipped and nothing is read from in.
  if (!yes && !confirmed(folder, in, out)) {
    std::fprintf(out, "nothing deleted\n");
    return 1;
  }
  if (!engine::SqliteSettingsStore::clearFile(folder, problem)) return cannot("reset", folder, problem);
  std::fprintf(out, "save store reset\n");
  return 0;
}

}  // namespace cd::app
