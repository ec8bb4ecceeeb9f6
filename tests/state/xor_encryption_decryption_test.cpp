/*
 * Checks the scrambler that turns text into printable symbols and back. Encoding mixes each byte
 * with the key letter at its position, adds the key length, and splits the result into two
 * four-bit digits. Each digit picks a table symbol at 4 * digit + phase, where the phase is the
 * symbol's position modulo 4; decoding reverses these steps and accepts damaged input without
 * failing. Fixed examples and edge cases come first, then a slow digit-by-digit reference
 * implementation is compared with the real one over many texts and keys.
 */
#include "state/xor_encryption_decryption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/build_config.h"
#include "state/string_encryptor.h"

namespace cd {
namespace {

using X = XOREncryptionDecryption;

// Nine different letters. The length matters as well as the letters, because it is added to every
// mixed byte; expected values below rely on 9.
const std::string testKey = "abcdefghi";

std::string allAscii() {
  std::string text;
  for (int c = 0; c < 0x80; ++c) text += static_cast<char>(c);
  return text;
}

// Lengths of 0, 1, 9, 10 and 100 are included so that texts end before, at and after the point
// where a nine-letter key starts over.
std::vector<std::string> sampleTexts() {
  return {"",
          "a",
          "True",
          "False",
          "0",
          "-2147483648",
          "0.1",
          "1e-07",
          "-0",
          "3.4e+38",
          "ybnoomqq28",
          "vbtg43663q5",
          "5thumby",
          "tab\there",
          "nine char",
          "ten chars!",
          std::string(1, '\0'),
          "\x7f\x01\n",
          allAscii(),
          std::string(100, 'z')};
}

std::vector<std::string> keys() { return {build::scrambleKey, build::scrambleControlKey, testKey, "aaaaaaaaa"}; }

std::string symbol(int position) { return std::string(1, X::_b64[static_cast<std::size_t>(position)]); }

TEST(XorScramblerTest, TableIsTheBuildSymbolsThenThePad) {
  EXPECT_EQ(X::_b64.size(), 65U);
  EXPECT_EQ(X::_b64.substr(0, 64), std::string(build::scrambleTable));
  EXPECT_EQ(X::_b64.back(), '=');
}

TEST(XorScramblerTest, EveryAsciiTextRoundTripsUnderEveryKey) {
  for (const std::string& key : keys()) {
    for (const std::string& text : sampleTexts()) {
      const std::string encoded = X::Encode(text, key);
      // The highest index a digit can give is 4 * 15 + 3 = 63, so the pad at index 64 cannot occur
      // in encoded text.
      EXPECT_EQ(encoded.size(), 2 * text.size()) << key;
      EXPECT_EQ(encoded.find('='), std::string::npos) << "pad symbol in the output under " << key;
      EXPECT_EQ(encoded.find_first_not_of(X::_b64.substr(0, 64)), std::string::npos);
      EXPECT_EQ(X::Decode(encoded, key), text) << key;
    }
  }
}

// The high digit 2 at phase 0 gives index 4 * 2 + 0 = 8, and the low digit 9 at phase 1 gives 4 *
// 9 + 1 = 37.
TEST(XorScramblerTest, FollowsTheWorkedExampleOfOneCharacter) {
  // With an all-"a" key, "A" mixes to v = 9 + (0x41 ^ 0x61) = 41 = 0010 1001.
  EXPECT_EQ(X::Encode("A", "aaaaaaaaa"), symbol(8) + symbol(37));
}

TEST(XorScramblerTest, SameCharacterSpellsDifferentlyAtEvenAndOddPositions) {
  for (int c = 0; c < 0x80; ++c) {
    // With a key of equal letters both characters mix to the same number, so any difference in
    // spelling comes from the position alone.
    const std::string encoded = X::Encode(std::string(2, static_cast<char>(c)), "aaaaaaaaa");
    // The second character uses phases 2 and 3: the same digits, two table places further on.
    EXPECT_NE(encoded.substr(0, 2), encoded.substr(2, 2)) << c;
    EXPECT_EQ(X::GetNFromB64(encoded[2]), X::GetNFromB64(encoded[0]) + 2) << c;
    EXPECT_EQ(X::GetNFromB64(encoded[3]), X::GetNFromB64(encoded[1]) + 2) << c;
  }
}

TEST(XorScramblerTest, KeysSpellDifferentlyExactlyWhereTheyDiffer) {
  const std::string other = "abXdeYghZ";
  const std::string text = "the same text, longer than a key";
  const std::string a = X::Encode(text, testKey);
  const std::string b = X::Encode(text, other);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The two keys differ at places 2, 5 and 8 and have the same length, so only those characters
    // change. The text is longer than nine characters, which also covers the key's repetition.
    const bool keysDiffer = testKey[i % 9] != other[i % 9];
    EXPECT_EQ(a.substr(2 * i, 2) != b.substr(2 * i, 2), keysDiffer) << "character " << i;
  }
}

TEST(XorScramblerTest, WrongKeyGivesAnotherTextWithoutError) {
  const std::string encoded = StringEncryptor::EncryptStr("bbbfdt5445");
  EXPECT_NE(StringEncryptor::DecryptStrControl(encoded), "bbbfdt5445");
  EXPECT_EQ(StringEncryptor::DecryptStr(encoded), "bbbfdt5445");
  EXPECT_NE(StringEncryptor::EncryptStr("1250"), StringEncryptor::EncryptStrControl("1250"));
  EXPECT_EQ(StringEncryptor::DecryptStrControl(StringEncryptor::EncryptStrControl("1250")), "1250");
}

TEST(XorScramblerTest, OddLengthIgnoresTheLastSymbol) {
  const std::string encoded = X::Encode("money", testKey);
  // Ten symbols spell "money". An eleventh is only half a character and is dropped, whether or not
  // it is a table symbol; a single symbol therefore decodes to nothing.
  for (const std::string& extra : {symbol(0), symbol(63), std::string("="), std::string("#")}) {
    EXPECT_EQ(X::Decode(encoded + extra, testKey), "money") << extra;
  }
  EXPECT_EQ(X::Decode(symbol(5), testKey), "");
}

TEST(XorScramblerTest, SymbolOutsideTheTableReadsAsDigitZero) {
  ASSERT_EQ(X::GetNFromB64('#'), -1);
  const std::string encoded = X::Encode("Hi", testKey);
  for (int phase = 0; phase < 4; ++phase) {
    std::string foreign = encoded;
    std::string zeroDigit = encoded;
    foreign[static_cast<std::size_t>(phase)] = '#';
    // The table entry at index phase stands for digit 0 there, since (phase - phase) / 4 = 0. An
    // unknown symbol has index -1, and its digit (-1 - phase) / 4 is clamped to 0 as well.
    zeroDigit[static_cast<std::size_t>(phase)] = X::_b64[static_cast<std::size_t>(phase)];
    EXPECT_EQ(X::Decode(foreign, testKey), X::Decode(zeroDigit, testKey)) << "phase " << phase;
  }
}

TEST(XorScramblerTest, DamagedTextsDecodeToSomethingAndNeverCrash) {
  struct Case {
    std::string data;
    std::string expected;
  };
  // Decoded units are written as UTF-8: 0x61 ^ 246 = 0x97 becomes C2 97, and 0xFF96 needs the
  // three bytes EF BE 96.
  const std::vector<Case> cases = {
      // The pad reads as digit 15 at every phase: 11111111 11111111 -> 'a' ^ (255 - 9), 'b' ^ (255 - 9).
      {"====", "\xC2\x97\xC2\x94"},
      // b = 0 is below the key length: 'a' ^ (0 - 9) kept to 16 bits is 0xFF96.
      {symbol(0) + symbol(1), "\xEF\xBE\x96"},
  };
  for (const Case& c : cases) EXPECT_EQ(X::Decode(c.data, testKey), c.expected) << c.data;
  for (const std::string& junk : {std::string("="), std::string("=x=y=z=="), std::string(37, '='),
                                  std::string("\xC3\xA9\xFF"), std::string(64, '\0')}) {
    const std::string decoded = X::Decode(junk, testKey);
    // Each pair of symbols yields one 16-bit unit, and a unit takes at most three bytes in UTF-8.
    EXPECT_LE(decoded.size(), 3 * (junk.size() / 2 + 1)) << junk;
  }
}

/// Code units in a decoded text: every byte but UTF-8 continuation bytes starts one.
std::size_t units(const std::string& decoded) {
  return static_cast<std::size_t>(std::count_if(decoded.begin(), decoded.end(),
                                                [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TEST(XorScramblerTest, ACopyOfLengthNNeverDecodesToMoreThanHalfOfN) {
  for (const std::string& data :
       {std::string("=jjj=jjj=jjj="), std::string("===="), std::string("="), std::string(64, '='),
        std::string("=") + symbol(63) + "=" + symbol(62) + "=", X::Encode("money", testKey) + "="}) {
    // Units are counted, not bytes, because damaged symbols may decode to units of two or three
    // bytes. Eleven symbols, as in the last text, give five units.
    EXPECT_EQ(units(X::Decode(data, testKey)), data.size() / 2) << data;
  }
}

// Only length and symbols are checked, not a round trip: decoding writes a unit such as 0x80 as
// the two UTF-8 bytes C2 80, not as the single byte that was encoded.
TEST(XorScramblerTest, NonAsciiBytesStillGiveTwoSymbolsEach) {
  const std::string text = "\x80\xFF\xC3\xA9";
  for (const std::string& key : keys()) {
    const std::string encoded = X::Encode(text, key);
    EXPECT_EQ(encoded.size(), 2 * text.size());
    EXPECT_EQ(encoded.find('='), std::string::npos);
  }
}

/// The scrambler as first written, digit by digit through base-2 text: the stored form that
/// players' files hold, which the table-driven code must spell byte for byte.
std::string digitEncode(const std::string& data, const std::string& key) {
  const auto keyLength = static_cast<std::int32_t>(key.size());
  std::string digits;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::int32_t unit = static_cast<unsigned char>(data[i]);
    const std::int32_t k = key.empty() ? 0 : static_cast<unsigned char>(key[i % key.size()]);
    // The mask keeps the sum to eight digits. ASCII text with a nine-letter ASCII key reaches at
    // most 9 + 127 = 136, but larger bytes can pass 255 and wrap.
    digits += X::DecToBinary((keyLength + (unit ^ k)) & 0xFF, 8);
  }
  std::string out;
  for (std::size_t start = 0; start + 4 <= digits.size(); start += 4) {
    // The phase is the number of symbols already written, modulo 4, so it has to be read before
    // the new symbol is appended.
    out += X::GetB64FromN(4 * X::BinToDec(digits.substr(start, 4)) + static_cast<std::int32_t>(out.size()) % 4);
  }
  return out;
}

std::string digitDecode(const std::string& data, const std::string& key) {
  const auto keyLength = static_cast<std::int32_t>(key.size());
  std::string digits;
  for (std::size_t p = 0; p < data.size(); ++p) {
    // Removes the phase, then the factor 4. The clamp handles symbols that encoding does not
    // produce: the pad gives 64 / 4 = 16 at phase 0 and becomes 15, and an unknown symbol becomes
    // 0.
    const std::int32_t d = std::clamp((X::GetNFromB64(data[p]) - static_cast<std::int32_t>(p % 4)) / 4, 0, 15);
    digits += X::DecToBinary(d, 4);
  }
  std::u16string units;
  for (std::size_t start = 0, j = 0; start + 8 <= digits.size(); start += 8, ++j) {
    const std::int32_t k = key.empty() ? 0 : static_cast<unsigned char>(key[j % key.size()]);
    // A value below the key length makes the difference negative, and the cast keeps its low 16
    // bits: 0 - 9 becomes 0xFFF7 before the key letter is mixed in.
    units += static_cast<char16_t>(k ^ (X::BinToDec(digits.substr(start, 8)) - keyLength));
  }
  std::string out;
  // Spells each unit as UTF-8 by its size. Units have 16 bits, so three bytes are the longest
  // form.
  for (char16_t unit : units) {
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
  return out;
}

TEST(XorScramblerTest, SpellsAndReadsExactlyAsTheDigitByDigitForm) {
  // The fixed seed produces the same byte strings on each run, so a mismatch can be reproduced.
  std::mt19937 random(7);
  std::vector<std::string> texts = sampleTexts();
  texts.push_back("\x80\xFF\xC3\xA9");
  // Random bytes of any value stand for texts and for damaged copies alike.
  for (int n = 0; n < 300; ++n) {
    std::string text(random() % 40, '\0');
    for (char& c : text) c = static_cast<char>(random() % 256);
    texts.push_back(text);
  }
  // The empty key must avoid a modulo by zero, and the key with byte F0 shows that key letters are
  // read as unsigned.
  for (const std::string& key : {keys()[0], keys()[1], keys()[2], keys()[3], std::string(), std::string("\xF0k")}) {
    for (const std::string& text : texts) {
      EXPECT_EQ(X::Encode(text, key), digitEncode(text, key));
      EXPECT_EQ(X::Decode(text, key), digitDecode(text, key));
      // Random bytes rarely look like encoded text, so properly scrambled text is decoded by both
      // forms too.
      const std::string scrambled = digitEncode(text, key);
      EXPECT_EQ(X::Decode(scrambled, key), digitDecode(scrambled, key));
    }
  }
}

TEST(XorScramblerTest, EncodeIntoOverwritesALongerText) {
  std::string out = X::Encode(std::string(50, 'q'), testKey);
  // The buffer holds 100 symbols at first and must end with exactly 8. Any symbol left over from
  // the longer text would decode as extra characters.
  X::EncodeInto("True", testKey, out);
  EXPECT_EQ(out, X::Encode("True", testKey));
  X::EncodeInto("", testKey, out);
  EXPECT_EQ(out, "");
}

TEST(XorScramblerTest, EmptyKeyMixesNothingAndRoundTrips) {
  // An empty key has length 0 and no letter to mix in, so each byte is merely split into digits,
  // and decoding still restores it.
  EXPECT_EQ(X::Decode(X::Encode("plain", ""), ""), "plain");
  EXPECT_EQ(X::Encode("", testKey), "");
  EXPECT_EQ(X::Decode("", testKey), "");
}

TEST(XorScramblerTest, DigitHelpersAtTheirEdges) {
  struct ToBinary {
    int value;
    int length;
    std::string digits;
  };
  // The length is a minimum: 5 is padded to "0101", while 16 keeps all five digits and a length of
  // -1 adds no padding. Negative values are written as zero.
  for (const ToBinary& c : std::vector<ToBinary>{{0, 4, "0000"},
                                                 {-5, 4, "0000"},
                                                 {5, 4, "0101"},
                                                 {15, 4, "1111"},
                                                 {16, 4, "10000"},
                                                 {136, 8, "10001000"},
                                                 {0, 0, ""},
                                                 {3, -1, "11"}}) {
    EXPECT_EQ(X::DecToBinary(c.value, c.length), c.digits) << c.value << "," << c.length;
    // Values of zero or less are left out because -5 is written as "0000", which cannot be read
    // back as -5.
    if (c.value > 0) {
      EXPECT_EQ(X::BinToDec(c.digits), c.value);
    }
  }
  EXPECT_EQ(X::BinToDec(""), 0);
  EXPECT_EQ(X::BinToDec("00000000"), 0);

  // Any index outside 0 to 63 gives the pad, on either side. In the other direction the pad is
  // found at 64 and a character absent from the table gives -1.
  for (int n : {64, 65, 1000, -1, -64}) EXPECT_EQ(X::GetB64FromN(n), "=") << n;
  EXPECT_EQ(X::GetB64FromN(0), symbol(0));
  EXPECT_EQ(X::GetB64FromN(63), symbol(63));
  EXPECT_EQ(X::GetNFromB64('='), 64);
  EXPECT_EQ(X::GetNFromB64(X::_b64[17]), 17);
  EXPECT_EQ(X::GetNFromB64('\0'), -1);
}

}  // namespace
}  // namespace cd
