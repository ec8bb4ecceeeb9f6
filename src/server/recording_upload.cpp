/*
 * Inflates an upload in memory through a fixed 64 KiB buffer, checking the size before and during
 * the work, and turns bytes into a hex digest. The two functions share no state and can be called
 * in either order.
 */
#include "server/recording_upload.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <array>
#include <cstdio>

namespace cd::server {

std::optional<std::string> inflateRecording(const std::string& compressed, UploadProblem& problem,
                                            const UploadLimits& limits) {
  problem = UploadProblem::None;
  // Checked first, so that an oversized upload costs no inflating.
  if (compressed.size() > limits.compressedBytes) {
    problem = UploadProblem::TooLarge;
    return std::nullopt;
  }
  z_stream z{};
  // 15 + 32: a zlib or a gzip stream, told apart by its header.
  if (inflateInit2(&z, 15 + 32) != Z_OK) {
    problem = UploadProblem::Malformed;
    return std::nullopt;
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  std::string out;
  std::array<char, 65536> buffer{};
  int code = Z_OK;
  while (code == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer.data());
    z.avail_out = static_cast<uInt>(buffer.size());
    code = inflate(&z, Z_NO_FLUSH);
    // Covers damaged data, and input that ran out just as the buffer filled: the next call can
    // make no progress and returns Z_BUF_ERROR.
    if (code != Z_OK && code != Z_STREAM_END) break;
    out.append(buffer.data(), buffer.size() - z.avail_out);
    // A bomb stops here, however much more it would make.
    if (out.size() > limits.recordingBytes) {
      inflateEnd(&z);
      problem = UploadProblem::TooLarge;
      return std::nullopt;
    }
    if (code == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;  // the input ended mid-stream
  }
  // Bytes left after the stream's end make the upload malformed, a second gzip member included.
  const bool whole = code == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) {
    problem = UploadProblem::Malformed;
    return std::nullopt;
  }
  return out;
}

std::string sha256Hex(const std::string& bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr);
  std::string hex;
  // Two hex digits and the closing NUL.
  char two[3];
  for (unsigned int i = 0; i < size; ++i) {
    std::snprintf(two, sizeof two, "%02x", digest[i]);
    hex += two;
  }
  return hex;
}

}  // namespace cd::server
