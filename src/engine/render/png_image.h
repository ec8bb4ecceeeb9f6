#pragma once
// Frames read back from the screen, and their PNG files.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cd::engine {

/// 8-bit RGBA pixels, rows from the bottom up as OpenGL reads them.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  ///< width * height * 4

  /// The pixel at x, y (y from the bottom) as 0xRRGGBBAA.
  std::uint32_t pixel(int x, int y) const;
};

/// Writes the image as a PNG, top row first; false with error set to one line naming the file.
bool writePng(const std::string& path, const Image& image, std::string& error);
/// Reads a PNG into an image with rows from the bottom up; none with error set when it cannot.
std::optional<Image> readPng(const std::string& path, std::string& error);

}  // namespace cd::engine
