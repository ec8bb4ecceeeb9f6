#pragma once
// The persistent key-value settings store: text keys to text values.

#include <optional>
#include <string>

namespace cd {

/// Sets are held in memory and become durable together at the end of the frame in which
/// they were made (or at once with writeToDisk()), so several sets made in one step land
/// whole or not at all. Main thread only.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual void setString(const std::string& key, const std::string& value) = 0;
  /// The value of key, or nothing when the key is absent.
  virtual std::optional<std::string> getString(const std::string& key) const = 0;
  virtual bool hasKey(const std::string& key) const = 0;
  virtual void deleteAll() = 0;
  /// Makes every change so far durable now.
  virtual void writeToDisk() = 0;
};

/// The store of the running engine (an in-memory one when no engine runs).
SettingsStore& settingsStore();

}  // namespace cd
