/*
 * Converts between Image and PNG files, compiling the stb libraries into this unit with static
 * linkage so their symbols cannot clash elsewhere. Image rows run from the bottom up and PNG rows
 * from the top down, so both directions ask stb to flip.
 */
#include "engine/render/png_image.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "engine/core/control_escape.h"

namespace cd::engine {

std::uint32_t Image::pixel(int x, int y) const {
  // No range check is made: x and y must lie inside the image. In an image 4 wide, pixel (1, 2)
  // starts at byte (2 * 4 + 1) * 4 = 36.
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return static_cast<std::uint32_t>(rgba[at]) << 24 | static_cast<std::uint32_t>(rgba[at + 1]) << 16 |
         static_cast<std::uint32_t>(rgba[at + 2]) << 8 | rgba[at + 3];
}

bool writePng(const std::string& path, const Image& image, std::string& error) {
  // The size must match exactly, because stb trusts the dimensions and would read past a shorter
  // buffer.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    error = "screenshot " + escapeControls(path) + " not written: there is no frame to write";
    return false;
  }
  // The last row in memory is the top of the picture.
  stbi_flip_vertically_on_write(1);
  if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
    error = "screenshot " + escapeControls(path) + " not written: cannot write the file";
    return false;
  }
  return true;
}

std::optional<Image> readPng(const std::string& path, std::string& error) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // The flip is a setting stb keeps between calls, so it is set before each load.
  stbi_set_flip_vertically_on_load(1);
  // Asking for 4 channels makes stb expand the pixels to RGBA whatever the file holds; channels
  // receives the file's own count and is not needed.
  unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!data) {
    error = escapeControls(path) + ": not a readable PNG (" + stbi_failure_reason() + ")";
    return std::nullopt;
  }
  Image image{width, height, {}};
  // The cast comes first so that the product is not computed in int, where a large image could
  // overflow.
  image.rgba.assign(data, data + static_cast<std::ptrdiff_t>(width) * height * 4);
  stbi_image_free(data);
  return image;
}

}  // namespace cd::engine
