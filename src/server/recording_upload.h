#pragma once
// An uploaded race recording as the service takes it: compressed (zlib or gzip), bounded
// before and after it is inflated, and named by its SHA-256 so that the same upload twice is
// the same run.

#include <cstddef>
#include <optional>
#include <string>

namespace cd::server {

struct UploadLimits {
  std::size_t compressedBytes = 1u << 20;  ///< as sent
  std::size_t recordingBytes = 4u << 20;   ///< once inflated: as much as `citydrift verify` takes
};

/// Why an upload is refused, as the HTTP status the front answers with.
enum class UploadProblem { None, TooLarge = 413, Malformed = 400 };

/// The recording inflated; nothing, with the problem, when the upload or what it inflates to
/// is larger than its limit (inflating stops there) or is not a whole compressed stream.
std::optional<std::string> inflateRecording(const std::string& compressed, UploadProblem& problem,
                                            const UploadLimits& limits = {});

/// The SHA-256 of `bytes` in 64 lowercase hex digits.
std::string sha256Hex(const std::string& bytes);

}  // namespace cd::server
