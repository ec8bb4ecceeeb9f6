#pragma once
// The device's session with the online service, kept in the data folder as
// online-session.json: {"player": ID, "token": TOKEN}. The token is a secret: the file is
// created readable and writable by its owner only (mode 0600) and written whole, through a
// file beside it made with that mode and renamed over it; nothing here logs the token.

#include <filesystem>
#include <optional>

#include "engine/online/service_answers.h"

namespace cd::engine {

inline constexpr const char* sessionFileName = "online-session.json";

/// The session kept in `folder`; nothing when there is none. A file that is not a session (or
/// not a regular file, or too large to be one) is moved aside whole with one warning; one that
/// others could read is made private again, with one warning.
std::optional<Session> readSessionFile(const std::filesystem::path& folder);
/// Keeps the session in `folder`; false, after one warning, when it cannot.
bool writeSessionFile(const std::filesystem::path& folder, const Session& session);
/// Moves the kept session aside, for a service that no longer knows it, naming `why` in one warning.
void putSessionAside(const std::filesystem::path& folder, const char* why);

}  // namespace cd::engine
