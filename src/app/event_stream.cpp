/*
 * Writes events as text lines through C stdio and remembers the first failure only. write() stores
 * its errno in writeError_ and drops later events; finish() adds flush and close failures and
 * turns the stored number into a message. finish() also clears file_, after which both do nothing.
 */
#include "app/event_stream.h"

#include <cerrno>
#include <cstring>

#include "engine/core/control_escape.h"

namespace cd::app {

using engine::escapeControls;

std::unique_ptr<EventStream> EventStream::open(const std::string& path, std::string& error) {
  if (path == "-") return std::unique_ptr<EventStream>(new EventStream(stdout, false, "standard output"));
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    error = "cannot write the event stream to \"" + escapeControls(path) + "\": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<EventStream>(new EventStream(file, true, "\"" + escapeControls(path) + "\""));
}

EventStream::~EventStream() {
  std::string ignored;
  if (file_) finish(ignored);
}

void EventStream::write(const engine::JsonEvent& event) {
  if (!file_ || writeError_ != 0) return;
  // Texts may hold bytes that are not UTF-8 (a damaged save, say): replace, never throw.
  const std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  errno = 0;
  // Some failures leave errno at 0; EIO then stands in, since a zero writeError_ would read as
  // success.
  if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF) writeError_ = errno != 0 ? errno : EIO;
}

bool EventStream::finish(std::string& error) {
  if (!file_) return true;
  errno = 0;
  if (std::fflush(file_) != 0 && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
  if (std::ferror(file_) && writeError_ == 0) writeError_ = EIO;
  // The close comes before the writeError_ test, so an owned file is closed even after a failed
  // write. Standard output is flushed but left open.
  if (owned_ && std::fclose(file_) != 0 && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
  file_ = nullptr;
  if (writeError_ == 0) return true;
  error = "cannot write the event stream to " + path_ + ": " + std::strerror(writeError_);
  return false;
}

}  // namespace cd::app
