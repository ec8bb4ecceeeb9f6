#pragma once
// The file --sound-out writes: a run's mix as a WAV of 16-bit stereo PCM, its sizes put in
// the header when it is finished.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

namespace cd::app {

class SoundFile {
 public:
  static constexpr int channels = 2;

  /// Opens path for writing and puts a header there; nullptr with a one-line error on failure.
  static std::unique_ptr<SoundFile> open(const std::string& path, int sampleRate, std::string& error);
  /// Closes the file if finish() has not; a failure then goes unreported.
  ~SoundFile();
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  int sampleRate() const { return sampleRate_; }
  /// Appends interleaved frames; a failure is kept for finish() and later frames are dropped.
  void write(std::span<const std::int16_t> frames);
  /// Writes the sizes into the header and closes; false, with a one-line reason, when any
  /// part did not reach the file.
  bool finish(std::string& error);

 private:
  SoundFile(std::FILE* file, std::string name, int sampleRate)
      : file_(file), name_(std::move(name)), sampleRate_(sampleRate) {}
  void writeHeader();

  std::FILE* file_;
  std::string name_;
  int sampleRate_;
  std::uint64_t dataBytes_ = 0;
  int writeError_ = 0;  // errno of the first failed write, 0 while all went well
};

}  // namespace cd::app
