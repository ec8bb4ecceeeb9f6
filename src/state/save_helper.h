#pragma once
// Typed entries over the platform's text store. Every entry is written twice, a primary and a
// control copy scrambled under different keys; it counts as present only when both copies
// exist and agree, so an edited or half-written entry loads as the caller's default.

#include <cstdint>
#include <string>

namespace cd {

class SaveHelper {
 public:
  /// Both copies exist and unscramble to the same text.
  static bool HasKey(const std::string& key);

  static void SaveString(const std::string& key, const std::string& value);
  static void SaveInt(const std::string& key, std::int32_t value);
  static void SaveFloat(const std::string& key, float value);
  static void SaveBool(const std::string& key, bool value);

  static std::string LoadString(const std::string& key, const std::string& defaultValue);
  static std::int32_t LoadInt(const std::string& key, std::int32_t defaultValue);
  static float LoadFloat(const std::string& key, float defaultValue);
  static bool LoadBool(const std::string& key, bool defaultValue);

  /// Deletes every key of the platform store, not only the game's entries.
  static void DeleteAllKeys();
  /// Asks the platform store to make every change durable now.
  static void WriteToDisc();
};

}  // namespace cd
