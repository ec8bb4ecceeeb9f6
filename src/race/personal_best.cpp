/*
 * Keeps one score in the save store and replaces it only with a strictly higher one.
 */
#include "race/personal_best.h"

#include "state/save_helper.h"

namespace cd {

std::int32_t PersonalBest::Load() { return SaveHelper::LoadInt(bestScore, 0); }

bool PersonalBest::Offer(std::int32_t score) {
  if (score <= Load()) return false;
  SaveHelper::SaveInt(bestScore, score);
  return true;
}

}  // namespace cd
