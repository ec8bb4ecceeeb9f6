// The save store's texts on any input: unscrambling (under the store's keys and under a key
// taken from the input) and the value parsers, on the input as it is and on what it unscrambles
// to, as loading an entry does.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "fuzz_target.h"
#include "state/string_encryptor.h"
#include "state/value_text.h"
#include "state/xor_encryption_decryption.h"

namespace {

using cd::XOREncryptionDecryption;
using cd::fuzz::require;
namespace valuetext = cd::valuetext;

/// How many 16-bit code units the text spells, each in the shortest UTF-8 of its own; nothing
/// when it is not such a text.
std::optional<std::size_t> codeUnits(const std::string& text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size(); ++units) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // 0xC0 and 0xC1 lead only overlong forms; 0xF0 and above, units past 16 bits.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return std::nullopt;
    }
    if (lead == 0xE0 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return std::nullopt;
    i += length;
  }
  return units;
}

void requireDecoded(const std::string& scrambled, const std::string& decoded) {
  const auto units = codeUnits(decoded);
  require(units.has_value(), "a decode is 16-bit units, each in the shortest UTF-8");
  require(*units <= scrambled.size() / 2, "n symbols decode to at most n / 2 units");
}

bool ascii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

void requireScrambled(const std::string& plain, const std::string& scrambled) {
  require(scrambled.size() == 2 * plain.size(), "a text scrambles to two symbols a byte");
  require(scrambled.find_first_not_of(XOREncryptionDecryption::_b64.substr(0, 64)) == std::string::npos,
          "a scrambled text holds table symbols only, never the pad");
}

void requireValuesReadBack(const std::string& text) {
  if (const auto i = valuetext::parseInt(text)) {
    require(valuetext::parseInt(valuetext::formatInt(*i)) == i, "a read int writes and reads back the same");
  }
  if (const auto f = valuetext::parseFloat(text)) {
    const auto again = valuetext::parseFloat(valuetext::formatFloat(*f));
    require(again && (std::isnan(*f) ? std::isnan(*again) : std::memcmp(&*f, &*again, sizeof(float)) == 0),
            "a read float writes and reads back the same");
  }
  if (const auto b = valuetext::parseBool(text)) {
    require(valuetext::parseBool(valuetext::formatBool(*b)) == b, "a read bool writes and reads back the same");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const std::string primary = cd::StringEncryptor::DecryptStr(text);
  requireDecoded(text, primary);
  requireDecoded(text, cd::StringEncryptor::DecryptStrControl(text));
  requireValuesReadBack(text);
  requireValuesReadBack(primary);

  // The first byte says how much of the rest is the key, so short, empty and odd keys get tried.
  if (!text.empty()) {
    const std::size_t keyLength = std::min<std::size_t>(static_cast<unsigned char>(text[0]) % 16, text.size() - 1);
    const std::string key = text.substr(1, keyLength);
    const std::string scrambled = text.substr(1 + keyLength);
    requireDecoded(scrambled, XOREncryptionDecryption::Decode(scrambled, key));
  }

  if (ascii(text)) {
    const std::string scrambled = cd::StringEncryptor::EncryptStr(text);
    const std::string control = cd::StringEncryptor::EncryptStrControl(text);
    requireScrambled(text, scrambled);
    requireScrambled(text, control);
    require(cd::StringEncryptor::DecryptStr(scrambled) == text, "an ASCII text unscrambles to itself");
    require(cd::StringEncryptor::DecryptStrControl(control) == text, "an ASCII text unscrambles to itself");
  }
  return 0;
}
