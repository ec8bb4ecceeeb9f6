#include "state/xor_encryption_decryption.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/build_config.h"

namespace cd {

namespace {

constexpr std::int32_t digitsPerSymbol = 4;
constexpr std::int32_t digitsPerByte = 8;

// Built at compile time so that scrambling works even from other units' static set-up.
constexpr std::array<char, 65> symbolTable = [] {
  // The 16 values of a half times 4 phases give indices 0 to 63, hence 64 symbols.
  static_assert(std::char_traits<char>::length(build::scrambleTable) == 64, "the scrambler needs 64 digit symbols");
  std::array<char, 65> table{};
  for (std::size_t i = 0; i < 64; ++i) table[i] = build::scrambleTable[i];
  table[64] = '=';
  return table;
}();

// The first position of each byte in the table, or -1, as GetNFromB64 finds it.
constexpr std::array<std::int8_t, 256> symbolPositions = [] {
  std::array<std::int8_t, 256> positions{};
  positions.fill(-1);
  for (std::size_t i = symbolTable.size(); i-- > 0;) {
    positions[static_cast<unsigned char>(symbolTable[i])] = static_cast<std::int8_t>(i);
  }
  return positions;
}();

// Reading the key as unsigned keeps the unit in 0..255 even where char is signed; the empty key is
// caught first because a modulo by zero is undefined.
std::int32_t keyUnit(const std::string& key, std::size_t position) {
  if (key.empty()) return 0;
  return static_cast<unsigned char>(key[position % key.size()]);
}

/// The 4-bit digit that the symbol at position p spells.
std::int32_t digitAt(const std::string& data, std::size_t p) {
  const std::int32_t n = symbolPositions[static_cast<unsigned char>(data[p])];
  // The pad symbol at phase 0 would give 16, five digits; capping keeps every symbol at
  // four digits, so a copy of n symbols never decodes to more than n / 2 units.
  return std::clamp((n - static_cast<std::int32_t>(p % 4)) / 4, 0, 15);
}

// For example, 0xE9 takes the two-byte branch and becomes C3 A9.
void appendUtf8(std::string& out, std::uint16_t unit) {
  if (unit < 0x80) {
    out += static_cast<char>(unit);
  } else if (unit < 0x800) {
    out += static_cast<char>(0xC0 | (unit >> 6));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
  }
}

}  // namespace

const std::string_view XOREncryptionDecryption::_b64{symbolTable.data(), symbolTable.size()};

std::string XOREncryptionDecryption::Encode(const std::string& data, const std::string& key) {
  std::string out;
  EncodeInto(data, key, out);
  return out;
}

void XOREncryptionDecryption::EncodeInto(const std::string& data, const std::string& key, std::string& out) {
  const auto keyLength = static_cast<std::int32_t>(key.size());
  out.resize(data.size() * 2);
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::int32_t unit = static_cast<unsigned char>(data[i]);
    const auto mixed = static_cast<std::size_t>((keyLength + (unit ^ keyUnit(key, i))) & 0xFF);
    // Each nibble is one symbol, shifted by its position's phase in four.
    out[2 * i] = symbolTable[4 * (mixed >> 4) + (2 * i) % 4];
    out[2 * i + 1] = symbolTable[4 * (mixed & 0xF) + (2 * i + 1) % 4];
  }
}

std::string XOREncryptionDecryption::Decode(const std::string& data, const std::string& key) {
  const auto keyLength = static_cast<std::int32_t>(key.size());
  std::string out;
  out.reserve(data.size() / 2);
  for (std::size_t j = 0; j < data.size() / 2; ++j) {
    const std::int32_t b = digitAt(data, 2 * j) << 4 | digitAt(data, 2 * j + 1);
    appendUtf8(out, static_cast<std::uint16_t>(keyUnit(key, j) ^ (b - keyLength)));
  }
  return out;
}

std::string XOREncryptionDecryption::DecToBinary(std::int32_t value, std::int32_t length) {
  std::string digits;
  for (auto rest = static_cast<std::uint32_t>(value > 0 ? value : 0); rest != 0; rest >>= 1) {
    digits.insert(digits.begin(), (rest & 1U) != 0 ? '1' : '0');
  }
  if (static_cast<std::int32_t>(digits.size()) < length) {
    digits.insert(0, static_cast<std::size_t>(length) - digits.size(), '0');
  }
  return digits;
}

std::int32_t XOREncryptionDecryption::BinToDec(const std::string& Binary) {
  std::uint32_t value = 0;
  for (char digit : Binary) value = (value << 1) | (digit == '1' ? 1U : 0U);
  return static_cast<std::int32_t>(value);
}

std::string XOREncryptionDecryption::GetB64FromN(std::int32_t n) {
  if (n < 0 || n >= static_cast<std::int32_t>(_b64.size())) return "=";
  return std::string(1, _b64[static_cast<std::size_t>(n)]);
}

std::int32_t XOREncryptionDecryption::GetNFromB64(char n) {
  const std::size_t position = _b64.find(n);
  return position == std::string_view::npos ? -1 : static_cast<std::int32_t>(position);
}

}  // namespace cd
