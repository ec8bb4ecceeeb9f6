#pragma once
// The player's best race score, kept in the save store beside the game's own entries, for
// every player whether signed in or not.

#include <cstdint>

namespace cd {

class PersonalBest {
 public:
  /// The logical name of its entry; only the scrambled form reaches the store.
  static constexpr const char* bestScore = "bestScore";

  /// 0 when none is stored or the entry is damaged.
  static std::int32_t Load();
  /// Stores score if it beats the stored best; whether it did.
  static bool Offer(std::int32_t score);
};

}  // namespace cd
