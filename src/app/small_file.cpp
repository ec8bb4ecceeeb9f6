/*
 * Reads a whole regular file into memory under a size limit. readRegularFile opens the path first
 * and then inspects the open descriptor, so the file it checks is the file it reads. readSmallFile
 * wraps it and turns the kind of fault into a one-line message.
 */
#include "app/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/control_escape.h"

namespace cd::app {

std::optional<std::string> readRegularFile(const std::string& path, std::uintmax_t limit, FileFault& fault) {
  auto failWith = [&](FileFault::Kind kind, int code = 0) -> std::optional<std::string> {
    fault.kind = kind;
    fault.systemText = code ? std::strerror(code) : "";
    return std::nullopt;
  };
  // Non-blocking, so a FIFO with no writer does not stall the open; checked as a file below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failWith(errno == ENOENT ? FileFault::Kind::Missing : FileFault::Kind::Unreadable, errno);
  struct Closer {
    int fd;
    // Closes the descriptor on every return below; failWith has been given errno before this runs,
    // so close cannot disturb it.
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return failWith(FileFault::Kind::Unreadable, errno);
  if (!S_ISREG(info.st_mode)) return failWith(FileFault::Kind::NotRegular);
  // Refuses by the reported size before reading anything: with a limit of 100, a size of 100
  // passes and 101 does not.
  if (static_cast<std::uintmax_t>(info.st_size) > limit) return failWith(FileFault::Kind::TooLarge);
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before it got any data, so it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failWith(FileFault::Kind::Unreadable, errno);
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    // The file may grow while it is read.
    if (bytes.size() > limit) return failWith(FileFault::Kind::TooLarge);
  }
  return bytes;
}

std::optional<std::string> readSmallFile(const std::string& path, std::uintmax_t limit, const std::string& tooLarge,
                                         std::string& error) {
  FileFault fault;
  auto bytes = readRegularFile(path, limit, fault);
  if (bytes) return bytes;
  const std::string name = engine::inQuotes(path);
  switch (fault.kind) {
    case FileFault::Kind::Missing: error = "cannot read " + name + ": no such file"; break;
    case FileFault::Kind::Unreadable: error = "cannot read " + name + ": " + fault.systemText; break;
    case FileFault::Kind::NotRegular: error = name + " is not a regular file"; break;
    case FileFault::Kind::TooLarge: error = name + " " + tooLarge; break;
  }
  return std::nullopt;
}

}  // namespace cd::app
