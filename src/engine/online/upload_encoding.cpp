/*
 * Compresses text with zlib, writes bytes as base64 and hashes them with OpenSSL's SHA-256. The
 * three functions share no state, and each takes its whole input at once and returns a new string.
 */
#include "engine/online/upload_encoding.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <array>

namespace cd::engine {

std::optional<std::string> deflated(std::string_view text) {
  // compressBound gives the worst case. compress2 reads size as the room available and overwrites
  // it with the length used, hence the resize afterwards.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  const int code = compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                             static_cast<uLong>(text.size()), Z_BEST_COMPRESSION);
  if (code != Z_OK) return std::nullopt;
  out.resize(size);
  return out;
}

std::string base64(std::string_view bytes) {
  static constexpr char symbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Through unsigned char first: a negative char would spread its sign bits over the neighbouring
  // bytes of v.
  const auto at = [&bytes](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes make four 6-bit indexes: "Man" is 0x4D616E, which splits into 19, 22, 5 and 46,
    // or "TWFu".
    const unsigned v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    out += symbols[v >> 18 & 63];
    out += symbols[v >> 12 & 63];
    out += symbols[v >> 6 & 63];
    out += symbols[v & 63];
  }
  // One or two bytes left over are padded to four symbols: "M" gives "TQ==" and "Ma" gives "TWE=".
  if (const std::size_t left = bytes.size() - i; left > 0) {
    const unsigned v = at(i) << 16 | (left == 2 ? at(i + 1) << 8 : 0u);
    out += symbols[v >> 18 & 63];
    out += symbols[v >> 12 & 63];
    out += left == 2 ? symbols[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

std::string sha256Hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

}  // namespace cd::engine
