#include "app/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/control_escape.h"

namespace cd::app {

using engine::escapeControls;

std::optional<std::string> readScriptFile(const std::string& path, std::string& error) {
  const std::string name = "the script \"" + escapeControls(path) + "\"";
  auto failWith = [&](const std::string& why) -> std::optional<std::string> {
    error = "cannot read " + name + ": " + why;
    return std::nullopt;
  };
  // Non-blocking, so a FIFO with no writer does not stall the open; checked as a file below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failWith(std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return failWith(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return failWith("it is not a regular file");
  if (static_cast<unsigned long long>(info.st_size) > maxScriptBytes) return failWith("it is larger than 1 MiB");
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failWith(std::strerror(errno));
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // The file may grow while it is read.
    if (text.size() > maxScriptBytes) return failWith("it is larger than 1 MiB");
  }
  return text;
}

}  // namespace cd::app
