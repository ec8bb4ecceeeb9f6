/*
 * Encodes and decodes short inputs with each kind of padding, and checks that decoding accepts
 * just one spelling.
 */
#include "server/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace cd::server {
namespace {

TEST(Base64, SpellsEachLengthAsTheStandardDoes) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xff\x80", 3), "AP+A"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(encodeBase64(bytes), text);
    EXPECT_EQ(decodeBase64(text), bytes) << text;
  }
}

TEST(Base64, RefusesAnythingButOneStrictSpelling) {
  // In Zh== the h is 33, or 100001 in binary; its low four bits belong to no byte and must be
  // zero, as in Zg==.
  for (const char* text :
       {"Zg", "Zg=", "Zg===", "Z===", "====", "Zg==Zm9v", "Zm9v\nYmFy", "Zm9v YmFy", "Zm9-", "Zh==", "Zm9=", "Zg=A"}) {
    EXPECT_FALSE(decodeBase64(text)) << text;
  }
}

}  // namespace
}  // namespace cd::server
