/*
 * Binds the XOR scrambler to two build keys. Text must be unscrambled by the partner of the call
 * that scrambled it. Entry names are scrambled too, so after a key change entries already stored
 * are no longer found.
 */
#include "state/string_encryptor.h"

#include "platform/build_config.h"
#include "state/xor_encryption_decryption.h"

namespace cd {

std::string StringEncryptor::EncryptStr(const std::string& valueStr) {
  return XOREncryptionDecryption::Encode(valueStr, build::scrambleKey);
}

std::string StringEncryptor::DecryptStr(const std::string& valueStr) {
  return XOREncryptionDecryption::Decode(valueStr, build::scrambleKey);
}

std::string StringEncryptor::EncryptStrControl(const std::string& valueStr) {
  return XOREncryptionDecryption::Encode(valueStr, build::scrambleControlKey);
}

std::string StringEncryptor::DecryptStrControl(const std::string& valueStr) {
  return XOREncryptionDecryption::Decode(valueStr, build::scrambleControlKey);
}

}  // namespace cd
