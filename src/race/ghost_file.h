#pragma once
// A ghost as a file of its own, for --ghost and for moving ghosts between data folders:
// "CDGF", the format (1), the car (0 to 5), the score (32 bits), the paint (four 32-bit
// floats: red, green, blue, alpha), the track's length (32 bits) and the track
// (ghost_track.h's bytes), every number little-endian, then an FNV-1a checksum (32 bits) of
// everything before it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ghost_store.h"

namespace cd {

std::vector<std::uint8_t> encodeGhostFile(const GhostRecord& ghost);
/// The ghost back; nothing, with a one-line reason, for bytes that are not a whole ghost
/// file of this format, or whose track is damaged.
std::optional<GhostRecord> decodeGhostFile(const std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace cd
