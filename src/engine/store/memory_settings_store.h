#pragma once
// A settings store that lives in memory only: the default store, and the one tests use.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"

namespace cd::engine {

class MemorySettingsStore final : public PersistentStore {
 public:
  void setString(const std::string& key, const std::string& value) override { entries_[key] = value; }
  std::optional<std::string> getString(const std::string& key) const override {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
  }
  bool hasKey(const std::string& key) const override { return entries_.contains(key); }
  void deleteAll() override { entries_.clear(); }
  void writeToDisk() override {}
  void commit() override {}

  /// Direct access for tests that damage entries.
  std::map<std::string, std::string>& entries() { return entries_; }

 private:
  std::map<std::string, std::string> entries_;
};

}  // namespace cd::engine
