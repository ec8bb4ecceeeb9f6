#pragma once
// The scrambler bound to the save store's two fixed keys: one for each copy of an entry.

#include <string>

namespace cd {

class StringEncryptor {
 public:
  static std::string EncryptStr(const std::string& valueStr);
  static std::string DecryptStr(const std::string& valueStr);
  static std::string EncryptStrControl(const std::string& valueStr);
  static std::string DecryptStrControl(const std::string& valueStr);
};

}  // namespace cd
