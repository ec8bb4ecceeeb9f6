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
  /// EncryptStr and EncryptStrControl into out, which keeps its storage for the next text.
  static void EncryptStrInto(const std::string& valueStr, std::string& out);
  static void EncryptStrControlInto(const std::string& valueStr, std::string& out);
};

}  // namespace cd
