#pragma once
// Mixes a text with a repeating key by XOR and spells the result in the build's private
// 64-symbol table, two symbols per byte. It hides stored names and values from casual
// reading and editing; it is not encryption.

#include <cstdint>
#include <string>
#include <string_view>

namespace cd {

class XOREncryptionDecryption {
 public:
  /// The build's 64 digit symbols followed by the pad symbol "=".
  static const std::string_view _b64;

  /// Gives 2 x data.size() symbols, never the pad. Bytes 0x80..0xFF keep only the low 8 bits
  /// of their mixed value, so such text does not round-trip; the game scrambles ASCII only.
  /// An empty key mixes nothing (every key unit counts as 0 and the key length as 0).
  static std::string Encode(const std::string& data, const std::string& key);
  /// Encode into out, which keeps its storage for the next text.
  static void EncodeInto(const std::string& data, const std::string& key, std::string& out);
  /// Gives data.size() / 2 code units of 16 bits, each written on its own as UTF-8, so ASCII
  /// stays ASCII and two decodes compare equal exactly when their code units do.
  static std::string Decode(const std::string& data, const std::string& key);

  /// Base-2 digits of value, left-filled with "0" to length; a value of 0 or less gives length
  /// zeros. A value that needs more than length digits gives all of its digits.
  static std::string DecToBinary(std::int32_t value, std::int32_t length);
  /// Reads a base-2 number; any symbol other than "1" counts as a 0 digit, and only the low
  /// 32 bits of a longer number are kept.
  static std::int32_t BinToDec(const std::string& Binary);
  /// The table symbol at n, or "=" for any n outside 0..64.
  static std::string GetB64FromN(std::int32_t n);
  /// First position of n in the table, or -1 when absent.
  static std::int32_t GetNFromB64(char n);
};

}  // namespace cd
