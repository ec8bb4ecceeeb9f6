#include "state/save_helper.h"

#include <optional>
#include <unordered_map>

#include "platform/settings_store.h"
#include "state/string_encryptor.h"
#include "state/value_text.h"

namespace cd {

namespace {

/// The stored names of an entry's two copies.
struct StoredNames {
  std::string primary;
  std::string control;
};

/// Scrambled once per key for the run: the game saves the same few keys frame after frame.
/// Main thread only, as the store is; the references live as long as the program.
const StoredNames& storedNames(const std::string& key) {
  static std::unordered_map<std::string, StoredNames> names;
  auto it = names.find(key);
  if (it == names.end()) {
    it = names.emplace(key, StoredNames{StringEncryptor::EncryptStr(key), StringEncryptor::EncryptStrControl(key)})
             .first;
  }
  return it->second;
}

/// The entry's text when both copies exist and agree.
std::optional<std::string> agreedText(const std::string& key) {
  SettingsStore& store = settingsStore();
  const StoredNames& names = storedNames(key);
  const std::optional<std::string> primary = store.getString(names.primary);
  if (!primary) return std::nullopt;
  const std::optional<std::string> control = store.getString(names.control);
  if (!control) return std::nullopt;
  std::string text = StringEncryptor::DecryptStr(*primary);
  if (text != StringEncryptor::DecryptStrControl(*control)) return std::nullopt;
  return text;
}

// Falls back to the default in two cases: no agreed text, or text the parser rejects, such as
// "12x" for an integer.
template <typename T, typename Parse>
T loadParsed(const std::string& key, T defaultValue, Parse parse) {
  const std::optional<std::string> text = agreedText(key);
  if (!text) return defaultValue;
  return parse(*text).value_or(defaultValue);
}

}  // namespace

// True says nothing about the type: LoadInt can still return its default for a key that is
// present.
bool SaveHelper::HasKey(const std::string& key) { return agreedText(key).has_value(); }

void SaveHelper::SaveString(const std::string& key, const std::string& value) {
  // Reused from save to save, so a save builds no string of its own.
  static std::string scrambled;
  SettingsStore& store = settingsStore();
  const StoredNames& names = storedNames(key);
  StringEncryptor::EncryptStrInto(value, scrambled);
  store.setString(names.primary, scrambled);
  StringEncryptor::EncryptStrControlInto(value, scrambled);
  store.setString(names.control, scrambled);
}

void SaveHelper::SaveInt(const std::string& key, std::int32_t value) { SaveString(key, valuetext::formatInt(value)); }

void SaveHelper::SaveFloat(const std::string& key, float value) { SaveString(key, valuetext::formatFloat(value)); }

void SaveHelper::SaveBool(const std::string& key, bool value) { SaveString(key, valuetext::formatBool(value)); }

std::string SaveHelper::LoadString(const std::string& key, const std::string& defaultValue) {
  return agreedText(key).value_or(defaultValue);
}

std::int32_t SaveHelper::LoadInt(const std::string& key, std::int32_t defaultValue) {
  return loadParsed(key, defaultValue, valuetext::parseInt);
}

float SaveHelper::LoadFloat(const std::string& key, float defaultValue) {
  return loadParsed(key, defaultValue, valuetext::parseFloat);
}

bool SaveHelper::LoadBool(const std::string& key, bool defaultValue) {
  return loadParsed(key, defaultValue, valuetext::parseBool);
}

void SaveHelper::DeleteAllKeys() { settingsStore().deleteAll(); }

void SaveHelper::WriteToDisc() { settingsStore().writeToDisk(); }

}  // namespace cd
