#pragma once
// Base64 as uploads carry their recordings: the standard alphabet, padded, nothing else in
// between (no line breaks), so that one upload has one spelling.

#include <optional>
#include <string>
#include <string_view>

namespace cd::server {

std::string encodeBase64(std::string_view bytes);
/// The bytes back; nothing for text that is not strict padded base64.
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace cd::server
