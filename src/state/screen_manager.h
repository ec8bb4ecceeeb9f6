#pragma once
// Screen size in the units of a UI laid out 768 units high.

namespace cd {

class ScreenManager {
 public:
  /// Starts from a 1024 x 768 screen, then measures the real one.
  ScreenManager();

  /// Measures the screen again; the longer side always becomes screenWidth.
  void InitializeScreen();

  float screenWidth = 1024.0f;
  float screenHeight = 768.0f;
  float screenWidthDiff = 0.0f;
  float screenHeightDiff = 0.0f;
  float uiCoeff = 1.0f;
  float uiScreenRight = 1024.0f;
};

}  // namespace cd
