/*
 * Writes a recording through C stdio and remembers the first error number it meets, so that the
 * run goes on when a write fails and finish() can put the reason into words at the end.
 */
#include "app/recording_file.h"

#include <cerrno>
#include <cstring>

#include "engine/core/control_escape.h"

namespace cd::app {

using engine::inQuotes;

std::unique_ptr<RecordingFile> RecordingFile::open(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    error = "cannot write the recording to " + inQuotes(path) + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<RecordingFile>(new RecordingFile(file, inQuotes(path)));
}

RecordingFile::~RecordingFile() {
  std::string ignored;
  if (file_) finish(ignored);
}

void RecordingFile::write(const std::string& line) {
  if (!file_ || writeError_ != 0) return;
  // Cleared first because a failing stdio call need not set errno; EIO then stands in, so that a
  // failure never leaves writeError_ at 0.
  errno = 0;
  if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF) writeError_ = errno != 0 ? errno : EIO;
}

bool RecordingFile::finish(std::string& error) {
  if (!file_) return true;
  errno = 0;
  if (std::fflush(file_) != 0 && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
  if (std::ferror(file_) && writeError_ == 0) writeError_ = EIO;
  if (std::fclose(file_) != 0 && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
  // Null marks the file as closed, which keeps the destructor from closing it twice.
  file_ = nullptr;
  if (writeError_ == 0) return true;
  error = "cannot write the recording to " + name_ + ": " + std::strerror(writeError_);
  return false;
}

}  // namespace cd::app
