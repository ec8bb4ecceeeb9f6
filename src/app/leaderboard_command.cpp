/*
 * Prints the stored scores as tab-separated rows on the given stream, while messages go to
 * standard error and so stay out of the table. The rows keep the order in which the database
 * returns them.
 */
#include "app/leaderboard_command.h"

#include <cinttypes>
#include <filesystem>
#include <system_error>

#include "engine/core/control_escape.h"
#include "engine/store/services_database.h"
#include "services/game_services_ids.h"

namespace cd::app {

using engine::escapeControls;
using engine::escapeForDisplay;

int printLeaderboard(const std::string& folder, std::FILE* out) {
  const std::string file = (std::filesystem::path(folder) / engine::ServicesDatabase::fileName).string();
  std::error_code error;
  // Tested before opening, so that a folder where nothing was ever scored ends with code 0 and not
  // as an unreadable database.
  if (!std::filesystem::exists(file, error)) {
    std::fprintf(stderr, "citydrift: no leaderboard in \"%s\"\n", escapeControls(folder).c_str());
    return 0;
  }
  std::string problem;
  const auto database = engine::ServicesDatabase::openSnapshot(folder, problem);
  if (!database) {
    std::fprintf(stderr, "citydrift: cannot read the leaderboard \"%s\": %s\n", escapeControls(file).c_str(),
                 escapeControls(problem).c_str());
    return 1;
  }
  int rank = 0;
  // The rank is a plain counter from 1: two rows of 900 points get ranks 1 and 2, not a shared
  // one.
  for (const engine::ScoreRow& row : database->scores(GameServicesIds::leaderboard_scores)) {
    std::fprintf(out, "%d\t%" PRId64 "\t%s\t%s\n", ++rank, row.score, escapeForDisplay(row.player).c_str(),
                 escapeForDisplay(row.date).c_str());
  }
  return 0;
}

}  // namespace cd::app
