#pragma once
// A headless engine with an in-memory store that tests may inspect and damage, and the
// Globals fields the save code touches put back to their start values.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/store/memory_settings_store.h"
#include "state/globals.h"
#include "state/string_encryptor.h"

namespace cd::test {

/// A store that also records every set and every request to write to disk.
class RecordingStore final : public engine::PersistentStore {
 public:
  void setString(const std::string& key, const std::string& value) override {
    entries[key] = value;
    setKeys.push_back(key);
  }
  std::optional<std::string> getString(const std::string& key) const override {
    const auto it = entries.find(key);
    if (it == entries.end()) return std::nullopt;
    return it->second;
  }
  bool hasKey(const std::string& key) const override { return entries.contains(key); }
  void deleteAll() override { entries.clear(); }
  void writeToDisk() override { ++diskWrites; }
  void commit() override {}

  std::map<std::string, std::string> entries;
  std::vector<std::string> setKeys;
  int diskWrites = 0;
};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<engine::MemorySettingsStore>();
    store = owned.get();
    runtime.setStore(std::move(owned));
    Globals::availableCars.fill(false);
    Globals::selectedCar = 0;
    Globals::totalMoney = 0;
    Globals::controlMode = ControlMode::TILT;
    Globals::sensitivity = 0.0f;
    Globals::appRated = false;
  }

  std::map<std::string, std::string>& physical() { return store->entries(); }
  std::string& primaryValue(const std::string& name) { return physical()[StringEncryptor::EncryptStr(name)]; }
  std::string& controlValue(const std::string& name) { return physical()[StringEncryptor::EncryptStrControl(name)]; }
  void eraseControl(const std::string& name) { physical().erase(StringEncryptor::EncryptStrControl(name)); }

  engine::Runtime runtime;
  engine::MemorySettingsStore* store = nullptr;
};

}  // namespace cd::test
