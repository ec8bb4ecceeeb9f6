#pragma once
// The file --record writes: the run's input as a script, one line at a time.

#include <cstdio>
#include <memory>
#include <string>

namespace cd::app {

class RecordingFile {
 public:
  /// Opens path for writing; nullptr with a one-line error on failure.
  static std::unique_ptr<RecordingFile> open(const std::string& path, std::string& error);
  /// Closes the file if finish() has not; a failure then goes unreported.
  ~RecordingFile();
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;

  /// Writes one line; a failure is kept for finish() and later lines are dropped, while
  /// the run plays on.
  void write(const std::string& line);
  /// Flushes and closes; false, with a one-line reason, when any line did not reach the file.
  bool finish(std::string& error);

 private:
  RecordingFile(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}
  std::FILE* file_;
  std::string name_;
  int writeError_ = 0;  // errno of the first failed write, 0 while all went well
};

}  // namespace cd::app
