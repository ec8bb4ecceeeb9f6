#pragma once
// The identifiers the game-services console issued for this game; the build fixes them.

#include <string>

#include "platform/build_config.h"

namespace cd {

struct GameServicesIds {
  static inline const std::string achievement_score_50000_points = build::servicesAchievement50000;
  static inline const std::string leaderboard_scores = build::servicesLeaderboardScores;
  static inline const std::string achievement_score_500000_points = build::servicesAchievement500000;
  static inline const std::string achievement_score_100000_points = build::servicesAchievement100000;
  static inline const std::string achievement_score_200000_points = build::servicesAchievement200000;
  static inline const std::string achievement_score_10000_points = build::servicesAchievement10000;
};

}  // namespace cd
