/*
 * Makes session tokens and checks them against a stored digest: newToken draws and hex-encodes the
 * bytes, and tokenMatches hashes the token it is given before comparing.
 */
#include "server/session_token.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>
#include <cstdio>

#include "server/recording_upload.h"

namespace cd::server {

std::optional<std::string> newToken() {
  std::array<unsigned char, 32> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return std::nullopt;
  std::string hex;
  // Two hex digits and the terminating zero: byte 10 becomes "0a".
  char two[3];
  for (unsigned char b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return hex;
}

std::string tokenDigest(const std::string& token) { return sha256Hex(token); }

bool tokenMatches(const std::string& token, const std::string& digest) {
  const std::string made = tokenDigest(token);
  // CRYPTO_memcmp reads made.size() bytes of both strings, so the lengths must agree first.
  return made.size() == digest.size() && CRYPTO_memcmp(made.data(), digest.data(), made.size()) == 0;
}

}  // namespace cd::server
