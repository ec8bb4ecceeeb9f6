/*
 * Reads, replaces and retires the file that keeps the session between launches. Reading opens the
 * path once, checks and reads through that descriptor and leaves judging the text to readSession.
 * A file that fails is renamed aside, not deleted, so its contents survive. Writing fills a second
 * file and renames it into place, so a reader finds either the old session or the new one.
 */
#include "engine/online/session_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "engine/core/control_escape.h"
#include "platform/log.h"

namespace cd::engine {

namespace {

namespace fs = std::filesystem;

// A session is about a hundred and twenty bytes.
constexpr off_t largestSession = 4096;

std::string quoted(const fs::path& path) { return inQuotes(path.string()); }

/// Beside the file, under a name no other file holds: name.WHY-STAMP[-N].
fs::path asideName(const fs::path& path, const char* why) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path.string() + "." + why + "-" + stamp;
  std::string candidate = base;
  std::error_code ec;
  // rename would replace a file already at the target, so a free name is sought: a second file in
  // the same second gets -1, a third -2. symlink_status makes a dangling link count as taken.
  for (int n = 1; fs::exists(fs::symlink_status(candidate, ec)); ++n) candidate = base + "-" + std::to_string(n);
  return candidate;
}

// Logs one warning whether or not the rename works; the caller's text is the start of both.
void moveAside(const fs::path& path, const char* suffix, const std::string& warning) {
  const fs::path target = asideName(path, suffix);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    Log::warning(escapeControls(
        fmt::format("{}; it cannot be moved aside ({}), so it is left and not used", warning, ec.message())));
    return;
  }
  Log::warning(escapeControls(fmt::format("{}; moved it to {}", warning, quoted(target))));
}

}  // namespace

std::optional<Session> readSessionFile(const fs::path& folder) {
  const fs::path path = folder / sessionFileName;
  // Not following a link, and not waiting on a FIFO's writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // Having no file yet is ordinary and earns no warning.
    if (errno == ENOENT) return std::nullopt;
    // ELOOP is how open reports a link at the path's end under O_NOFOLLOW.
    const std::string why = errno == ELOOP ? "it is a link" : std::strerror(errno);
    moveAside(path, "damaged", fmt::format("online session file {} cannot be read ({})", quoted(path), why));
    return std::nullopt;
  }
  struct stat info {};
  std::string text;
  std::string damage;
  // Asked of the descriptor, not the path, so the file checked is the file read even if the name
  // is replaced meanwhile.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    damage = "it is not a regular file";
  } else if (info.st_size > largestSession) {
    damage = "it is larger than a session";
  } else {
    text.resize(static_cast<std::size_t>(info.st_size));
    const ssize_t got = ::read(fd, text.data(), text.size());
    // A short read counts as damage and is not retried. An empty file passes here with 0 bytes and
    // is refused by readSession.
    if (got != static_cast<ssize_t>(text.size())) damage = "it cannot be read whole";
  }
  std::optional<Session> session;
  // readSession writes its reason into damage, which the warning below then quotes.
  if (damage.empty()) session = readSession(text, damage);
  // Any permission bit for group or others counts: mode 0644 leaves 044 after the mask. The
  // session is still used.
  if (session && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    fchmod(fd, S_IRUSR | S_IWUSR);
    Log::warning(
        escapeControls(fmt::format("online session file {} could be read by others; made it private", quoted(path))));
  }
  ::close(fd);
  if (!session) {
    moveAside(path, "damaged",
              fmt::format("online session file {} is damaged ({}); this device signs in afresh", quoted(path), damage));
  }
  return session;
}

bool writeSessionFile(const fs::path& folder, const Session& session) {
  const fs::path path = folder / sessionFileName;
  const fs::path part = path.string() + ".part";
  // Clears away the part file; the kept file is touched only by the rename at the end.
  const auto fail = [&](const std::string& why) {
    std::error_code ec;
    fs::remove(part, ec);
    Log::warning(escapeControls(
        fmt::format("cannot keep the online session in {} ({}); the next launch signs in afresh", quoted(path), why)));
    return false;
  };
  std::error_code ec;
  fs::create_directories(folder, ec);
  // A part file left by an interrupted write has to go first, since O_EXCL refuses a name that
  // exists.
  fs::remove(part, ec);
  // Made private by open itself: there is no moment in which the token could be read by others.
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return fail(std::strerror(errno));
  const std::string text = nlohmann::json{{"player", session.player}, {"token", session.token}}.dump() + "\n";
  // fsync comes before the rename, so that a power cut cannot leave the final name on a file whose
  // contents never reached the disk.
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
  const int writeError = errno;
  if (::close(fd) != 0 || !written) return fail(std::strerror(writeError));
  fs::rename(part, path, ec);
  if (ec) return fail(ec.message());
  return true;
}

void putSessionAside(const fs::path& folder, const char* why) {
  const fs::path path = folder / sessionFileName;
  std::error_code ec;
  // With nothing kept there is nothing to warn about. A dangling link still counts as something
  // and is moved.
  if (!fs::exists(fs::symlink_status(path, ec))) return;
  moveAside(path, "refused",
            fmt::format("the online service {}: online session file {} is no longer used", why, quoted(path)));
}

}  // namespace cd::engine
