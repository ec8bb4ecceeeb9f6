#pragma once
// A device's session token: 32 random bytes from the system's generator, handed to the device
// once and kept on the service only as its SHA-256, so that neither the database nor a log
// holds a token that works. Tokens are compared in constant time.

#include <optional>
#include <string>

namespace cd::server {

/// A new token in 64 lowercase hex digits; nothing when the system gives no random bytes.
std::optional<std::string> newToken();
/// What the service keeps of a token: its SHA-256 in hex.
std::string tokenDigest(const std::string& token);
/// Whether `token` is the one `digest` was made of, in time that does not depend on where they differ.
bool tokenMatches(const std::string& token, const std::string& digest);

}  // namespace cd::server
