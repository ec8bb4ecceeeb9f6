/*
 * Packs a ghost into one block of bytes and reads it back. The encoder writes the fields in a
 * fixed order, so the decoder finds each at a fixed offset. Decoding tests size, mark, format and
 * checksum before it uses a field, then the car, the track's length and the track itself, and
 * returns a record only when all of them hold.
 */
#include "race/ghost_file.h"

#include <array>
#include <algorithm>
#include <bit>

#include "race/checksum.h"
#include "race/ghost_track.h"

namespace cd {

namespace {

constexpr std::array<std::uint8_t, 4> magic{'C', 'D', 'G', 'F'};
constexpr std::uint8_t format = 1;
// Mark, format, car, score, paint and track length: 30 bytes, so the track starts at offset 30.
constexpr std::size_t headerSize = 4 + 1 + 1 + 4 + 16 + 4;

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The caller makes sure that four bytes exist from `at` on.
std::uint32_t get32(const std::vector<std::uint8_t>& in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
  return v;
}

}  // namespace

std::vector<std::uint8_t> encodeGhostFile(const GhostRecord& ghost) {
  std::vector<std::uint8_t> out(magic.begin(), magic.end());
  out.push_back(format);
  out.push_back(static_cast<std::uint8_t>(ghost.car));
  put32(out, static_cast<std::uint32_t>(ghost.score));
  for (float c : {ghost.paint.r, ghost.paint.g, ghost.paint.b, ghost.paint.a})
    put32(out, std::bit_cast<std::uint32_t>(c));
  put32(out, static_cast<std::uint32_t>(ghost.track.size()));
  out.insert(out.end(), ghost.track.begin(), ghost.track.end());
  // The sum is computed before put32 appends it, so it does not cover itself.
  put32(out, fnv1a32(out.data(), out.size()));
  return out;
}

std::optional<GhostRecord> decodeGhostFile(const std::vector<std::uint8_t>& bytes, std::string& error) {
  // The smallest size is 34 bytes, which keeps the fixed offsets read below in range.
  if (bytes.size() < headerSize + 4 || !std::equal(magic.begin(), magic.end(), bytes.begin())) {
    error = "not a ghost file";
    return std::nullopt;
  }
  if (bytes[4] != format) {
    error =
        "a ghost file of format " + std::to_string(bytes[4]) + "; this build reads format " + std::to_string(format);
    return std::nullopt;
  }
  const std::size_t end = bytes.size() - 4;
  if (get32(bytes, end) != fnv1a32(bytes.data(), end)) {
    error = "the ghost file is damaged (its checksum does not match)";
    return std::nullopt;
  }
  GhostRecord g;
  g.car = bytes[5];
  if (g.car > 5) {
    error = "the ghost file names car " + std::to_string(g.car) + "; the cars are 0 to 5";
    return std::nullopt;
  }
  g.score = static_cast<std::int32_t>(get32(bytes, 6));
  float paint[4];
  for (int i = 0; i < 4; ++i) paint[i] = std::bit_cast<float>(get32(bytes, 10 + 4 * static_cast<std::size_t>(i)));
  g.paint = {paint[0], paint[1], paint[2], paint[3]};
  const std::uint32_t length = get32(bytes, 26);
  // The track must fill the space exactly: a file of 100 bytes has its end at 96 and a track of
  // 66.
  if (length != end - headerSize) {
    error = "the ghost file is damaged (its track's length)";
    return std::nullopt;
  }
  g.track.assign(bytes.begin() + static_cast<std::ptrdiff_t>(headerSize),
                 bytes.begin() + static_cast<std::ptrdiff_t>(end));
  // Decoded only as a test; the record keeps the raw bytes.
  if (!GhostTrack::decode(g.track, error)) return std::nullopt;
  return g;
}

}  // namespace cd
