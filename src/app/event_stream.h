#pragma once
// The event stream of a run: one JSON object a line, to a file or standard output.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/runtime.h"

namespace cd::app {

class EventStream {
 public:
  /// Opens path for writing ("-" is standard output); nullptr with error set on failure.
  static std::unique_ptr<EventStream> open(const std::string& path, std::string& error);
  /// Closes the file if finish() has not; a failure then goes unreported.
  ~EventStream();
  EventStream(const EventStream&) = delete;
  EventStream& operator=(const EventStream&) = delete;

  /// Writes one line; a failure is kept for finish() and later lines are dropped.
  void write(const engine::JsonEvent& event);
  /// Flushes and closes; false, with a one-line reason, when any line did not reach the file.
  bool finish(std::string& error);

 private:
  EventStream(std::FILE* file, bool owned, std::string path) : file_(file), owned_(owned), path_(std::move(path)) {}
  std::FILE* file_;
  bool owned_;
  std::string path_;
  int writeError_ = 0;  // errno of the first failed write, 0 while all went well
};

}  // namespace cd::app
