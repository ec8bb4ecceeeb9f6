#include "app/event_stream.h"

#include <cerrno>
#include <cstring>

namespace cd::app {

std::unique_ptr<EventStream> EventStream::open(const std::string& path, std::string& error) {
  if (path == "-") return std::unique_ptr<EventStream>(new EventStream(stdout, false));
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    error = "cannot write the event stream to \"" + path + "\": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<EventStream>(new EventStream(file, true));
}

EventStream::~EventStream() {
  if (owned_) {
    std::fclose(file_);
  } else {
    std::fflush(file_);
  }
}

void EventStream::write(const engine::JsonEvent& event) {
  // Texts may hold bytes that are not UTF-8 (a damaged save, say): replace, never throw.
  const std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
}

}  // namespace cd::app
