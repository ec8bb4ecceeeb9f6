#pragma once
// The event stream of a run: one JSON object a line, to a file or standard output.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/runtime.h"

namespace cd::app {

class EventStream {
 public:
  /// Opens path for writing ("-" is standard output); nullptr with error set on failure.
  static std::unique_ptr<EventStream> open(const std::string& path, std::string& error);
  ~EventStream();
  EventStream(const EventStream&) = delete;
  EventStream& operator=(const EventStream&) = delete;

  void write(const engine::JsonEvent& event);

 private:
  EventStream(std::FILE* file, bool owned) : file_(file), owned_(owned) {}
  std::FILE* file_;
  bool owned_;
};

}  // namespace cd::app
