/*
 * Writes images to PNG files in a fresh folder and reads them back, comparing the pixels byte for
 * byte. The failing cases check both the returned result and the text left in the caller's error
 * string. That text names the file and, for an unreadable picture, must fit on one line.
 */
#include "engine/render/png_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/data_files.h"

namespace cd::engine {
namespace {

TEST(PngImage, RoundTripKeepsEveryPixelAndWhichRowIsTheBottom) {
  const auto folder = test::freshFolder("png_image");
  // Three by two, every pixel different, alpha included: a flip or a channel swap shows.
  Image image{3, 2, {}};
  for (int i = 0; i < 6; ++i) {
    image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(10 * i), static_cast<std::uint8_t>(200 - i),
                                         static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - 20 * i)});
  }
  const std::string path = (folder / "shot.png").string();
  std::string error;
  ASSERT_TRUE(writePng(path, image, error)) << error;
  const auto back = readPng(path, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->rgba, image.rgba);
  // pixel(x, y) packs red into the highest byte and alpha into the lowest. Pixel (2, 1) is i = 1 x
  // 3 + 2 = 5, so its bytes are 50, 195, 5 and 155, or 32 C3 05 9B.
  EXPECT_EQ(back->pixel(0, 0), 0x00C800FFu);
  EXPECT_EQ(back->pixel(2, 1), 0x32C3059Bu);
}

TEST(PngImage, WhatCannotBeWrittenOrReadSaysSoInOneLine) {
  const auto folder = test::freshFolder("png_image_errors");
  std::string error;
  EXPECT_FALSE(writePng((folder / "empty.png").string(), Image{}, error));
  EXPECT_EQ(error, "screenshot " + (folder / "empty.png").string() + " not written: there is no frame to write");
  EXPECT_FALSE(std::filesystem::exists(folder / "empty.png"));

  const std::string nowhere = (folder / "missing" / "shot.png").string();
  EXPECT_FALSE(writePng(nowhere, Image{1, 1, {1, 2, 3, 4}}, error));
  EXPECT_EQ(error, "screenshot " + nowhere + " not written: cannot write the file");

  const std::string text = (folder / "text.png").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // readPng opens the file.
  std::ofstream(text) << "not a picture";
  EXPECT_FALSE(readPng(text, error));
  EXPECT_TRUE(error.starts_with(text + ": not a readable PNG")) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace cd::engine
