#pragma once
// What an upload of a race carries besides its claim: the recording compressed with zlib and
// written in base64, and the SHA-256 of the recording as it was.

#include <optional>
#include <string>
#include <string_view>

namespace cd::engine {

/// zlib's stream of `text` at its best compression; nothing when zlib fails (out of memory).
std::optional<std::string> deflated(std::string_view text);
/// Standard base64 with padding.
std::string base64(std::string_view bytes);
/// 64 lowercase hex digits.
std::string sha256Hex(std::string_view bytes);

}  // namespace cd::engine
