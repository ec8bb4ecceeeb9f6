/*
 * Writes a WAV file whose header goes down twice: at open with a data size of zero, to hold its
 * place, and again in finish, when the size is known. In between, write appends samples and counts
 * their bytes in dataBytes_. The first error is kept in writeError_; after it write drops what it
 * is given, and finish reports it.
 */
#include "app/sound_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

#include "engine/core/control_escape.h"

namespace cd::app {

using engine::inQuotes;

namespace {

constexpr int bytesPerSample = 2;
// 12 bytes of RIFF header, 24 of format chunk and 8 of data chunk header.
constexpr std::uint64_t headerBytes = 44;
// The header's sizes are 32 bits: past that the file keeps its samples but says it holds fewer.
constexpr std::uint64_t largestData = std::numeric_limits<std::uint32_t>::max() - headerBytes;

// WAV is little-endian whatever the machine.
void put(std::array<unsigned char, headerBytes>& to, std::size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) to[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

std::unique_ptr<SoundFile> SoundFile::open(const std::string& path, int sampleRate, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write the sound to " + inQuotes(path) + ": " + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<SoundFile> sound(new SoundFile(file, inQuotes(path), sampleRate));
  sound->writeHeader();
  return sound;
}

SoundFile::~SoundFile() {
  std::string ignored;
  // finish clears file_, so a finished file is not closed twice.
  if (file_) finish(ignored);
}

void SoundFile::writeHeader() {
  const auto data = static_cast<std::uint32_t>(std::min(dataBytes_, largestData));
  std::array<unsigned char, headerBytes> h{};
  std::memcpy(&h[0], "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 bytes of data give 40.
  put(h, 4, static_cast<std::uint32_t>(headerBytes - 8 + data), 4);
  std::memcpy(&h[8], "WAVEfmt ", 8);
  put(h, 16, 16, 4);
  put(h, 20, 1, 2);  // plain PCM
  put(h, 22, channels, 2);
  put(h, 24, static_cast<std::uint32_t>(sampleRate_), 4);
  put(h, 28, static_cast<std::uint32_t>(sampleRate_ * channels * bytesPerSample), 4);
  put(h, 32, channels * bytesPerSample, 2);
  put(h, 34, 8 * bytesPerSample, 2);
  std::memcpy(&h[36], "data", 4);
  put(h, 40, data, 4);
  // Cleared so that a stale errno is not blamed; a failure that sets none is kept as EIO, since 0
  // means no error.
  errno = 0;
  if (std::fwrite(h.data(), 1, h.size(), file_) != h.size() && writeError_ == 0) {
    writeError_ = errno != 0 ? errno : EIO;
  }
}

void SoundFile::write(std::span<const std::int16_t> frames) {
  if (!file_ || writeError_ != 0 || frames.empty()) return;
  std::array<unsigned char, 4096> bytes{};
  for (std::size_t done = 0; done < frames.size();) {
    // Counts samples, not stereo pairs: at most 4096 / 2 = 2048 a round.
    const std::size_t n = std::min(frames.size() - done, bytes.size() / bytesPerSample);
    for (std::size_t i = 0; i < n; ++i) {
      // Unsigned, so the bits split cleanly: -2 becomes 0xFFFE, written as FE, FF.
      const auto v = static_cast<std::uint16_t>(frames[done + i]);
      bytes[2 * i] = static_cast<unsigned char>(v);
      bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
    }
    errno = 0;
    if (std::fwrite(bytes.data(), bytesPerSample, n, file_) != n) {
      writeError_ = errno != 0 ? errno : EIO;
      return;
    }
    done += n;
  }
  dataBytes_ += frames.size() * bytesPerSample;
}

bool SoundFile::finish(std::string& error) {
  if (!file_) return true;
  if (writeError_ == 0) {
    errno = 0;
    if (std::fseek(file_, 0, SEEK_SET) != 0) writeError_ = errno != 0 ? errno : EIO;
  }
  if (writeError_ == 0) writeHeader();
  errno = 0;
  if (std::fflush(file_) != 0 && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
  // Closed even after an error, which a later failure here does not replace.
  if (std::fclose(file_) != 0 && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
  file_ = nullptr;
  if (writeError_ == 0) return true;
  error = "cannot write the sound to " + name_ + ": " + std::strerror(writeError_);
  return false;
}

}  // namespace cd::app
