#pragma once
// The application and the device: quitting, opening addresses, the screen.

#include <string>

namespace cd {

class Application {
 public:
  /// Ends the application after the current frame.
  static void quit();
  /// Hands an address to the system's handler (a browser or store app). Headless runs only
  /// report it. Returns at once; failures are logged as warnings.
  static void openURL(const std::string& address);
  /// True when running without a window.
  static bool isHeadless();
};

class Screen {
 public:
  /// Current size of the screen (or window) in pixels.
  static int width();
  static int height();
  /// Dots per inch of the screen; 0 when the device reports none.
  static float dpi();
  /// Writes the last rendered frame as a PNG file at path; a relative path is taken from the
  /// working folder. Only a window renders frames: a headless run writes nothing and logs one
  /// warning naming the file.
  static void captureScreenshot(const std::string& path);
};

/// True if a file exists at path.
bool fileExists(const std::string& path);

}  // namespace cd
