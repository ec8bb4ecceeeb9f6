/*
 * Binds the XOR codec to two keys fixed by the build, so callers choose a copy, primary or
 * control, without handling a key. Text has to be decoded with the key that encoded it. SaveHelper
 * scrambles entry names as well as values this way, so changing either key hides existing saves.
 */
#include "state/string_encryptor.h"

#include "platform/build_config.h"
#include "state/xor_encryption_decryption.h"

namespace cd {

namespace {

// Made once: a key passed as build text would be copied into a string on every call.
const std::string& primaryKey() {
  static const std::string key = build::scrambleKey;
  return key;
}

const std::string& controlKey() {
  static const std::string key = build::scrambleControlKey;
  return key;
}

}  // namespace

std::string StringEncryptor::EncryptStr(const std::string& valueStr) {
  return XOREncryptionDecryption::Encode(valueStr, primaryKey());
}

std::string StringEncryptor::DecryptStr(const std::string& valueStr) {
  return XOREncryptionDecryption::Decode(valueStr, primaryKey());
}

std::string StringEncryptor::EncryptStrControl(const std::string& valueStr) {
  return XOREncryptionDecryption::Encode(valueStr, controlKey());
}

std::string StringEncryptor::DecryptStrControl(const std::string& valueStr) {
  return XOREncryptionDecryption::Decode(valueStr, controlKey());
}

// SaveHelper reuses one buffer for both copies, so it stores this result before asking for the
// control one.
void StringEncryptor::EncryptStrInto(const std::string& valueStr, std::string& out) {
  XOREncryptionDecryption::EncodeInto(valueStr, primaryKey(), out);
}

void StringEncryptor::EncryptStrControlInto(const std::string& valueStr, std::string& out) {
  XOREncryptionDecryption::EncodeInto(valueStr, controlKey(), out);
}

}  // namespace cd
