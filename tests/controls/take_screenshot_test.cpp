/*
 * Checks how screenshot names are chosen, by pressing keys and reading the names back from the
 * log. A headless run writes no image, so the warning logged for each shot is the only trace of
 * the name it tried. The fixture moves the process into a folder of its own, and the tests fill
 * that folder with files that occupy some of the numbers. Folder contents are checked too, since
 * nothing may appear or change there.
 */
#include "controls/take_screenshot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine_fixture.h"
#include "engine/input/state.h"
#include "platform/engine.h"
#include "support/data_files.h"

namespace cd {
namespace {

using ::testing::ElementsAreArray;

/// Runs in a fresh working folder of its own, where the shots' relative names land.
class TakeScreenshotTest : public test::EngineTest {
 protected:
  // The old working folder is read in the initialiser list, before the body changes it.
  TakeScreenshotTest() : folder(test::freshFolder("take_screenshot")), previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  // The working folder belongs to the whole process, so later tests would inherit this one if it
  // were not put back.
  ~TakeScreenshotTest() override { std::filesystem::current_path(previous); }

  static TakeScreenshot& newShooter() { return GameObject::create("TakeScreenshot").addComponent<TakeScreenshot>(); }

  // One frame down and one frame up, so that a second press of the same key counts as going down
  // again.
  void press(Key key) {
    input.keyDown(key);
    frames(1);
    input.keyUp(key);
    frames(1);
  }

  /// The file names the warnings gave, in order.
  std::vector<std::string> shotsTried() const {
    const std::string prefix = "warning: screenshot ";
    std::vector<std::string> names;
    for (const std::string& line : logs) {
      if (!line.starts_with(prefix)) continue;
      // Takes the text between the prefix and the next space: in "warning: screenshot
      // screenshot1.png not written", the 15 characters from index 20.
      names.push_back(line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size()));
    }
    return names;
  }

  std::filesystem::path folder;
  std::filesystem::path previous;
  engine::InputState input;
};

// No shot leaves a file behind, so the second name in the empty folder, screenshot2.png, shows
// that the component remembers its last number. With 2 and 4 taken, three presses give 1, 3 and 5.
TEST_F(TakeScreenshotTest, EachPressTakesTheNextNumberNoFileHoldsAndNeverTouchesAnExistingOne) {
  struct Case {
    const char* what;
    std::vector<std::string> existing;
    int presses;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"an empty folder starts at 1", {}, 2, {"screenshot1.png", "screenshot2.png"}},
      {"1 and 2 taken", {"screenshot1.png", "screenshot2.png"}, 1, {"screenshot3.png"}},
      {"gaps are used, then the taken one is skipped",
       {"screenshot2.png", "screenshot4.png"},
       3,
       {"screenshot1.png", "screenshot3.png", "screenshot5.png"}},
      {"a folder of that name counts as taken", {"screenshot1.png/"}, 1, {"screenshot2.png"}},
      {"other names do not count", {"screenshot01.png", "screenshot1.jpg", "Screenshot1.png"}, 1, {"screenshot1.png"}},
  };
  for (const Case& c : cases) {
    // The folder itself stays: it is the working folder.
    for (const auto& item : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(item);
    for (const std::string& name : c.existing) {
      // A trailing slash in the table asks for a folder instead of a file.
      if (name.ends_with('/')) {
        std::filesystem::create_directory(folder / name);
      } else {
        test::writeBytes(folder / name, "an earlier shot");
      }
    }
    const auto before = test::folderContents(folder);
    logs.clear();
    GameObject shooter = newShooter().gameObject();

    for (int i = 0; i < c.presses; ++i) press(Key::F9);

    EXPECT_THAT(shotsTried(), ElementsAreArray(c.names)) << c.what;
    EXPECT_EQ(test::folderContents(folder), before) << c.what << ": headless writes nothing";
    // The frame after this lets the destruction happen. A shooter left over would answer the next
    // case's F9 as well and add names of its own.
    GameObject::destroy(shooter);
    frames(1);
  }
}

// The first instance reached 2 without writing a file, so 1 is still free and the new instance,
// which shares no counter with it, takes 1 again.
TEST_F(TakeScreenshotTest, EveryNewInstanceCountsFromOneAgain) {
  TakeScreenshot& first = newShooter();
  press(Key::F9);
  press(Key::F9);
  GameObject::destroy(first.gameObject());
  frames(1);
  newShooter();
  press(Key::F9);

  EXPECT_THAT(shotsTried(), ElementsAreArray({"screenshot1.png", "screenshot2.png", "screenshot1.png"}));
}

TEST_F(TakeScreenshotTest, OnlyF9GoingDownTakesAShotAndHeadlessEachOneIsOneWarning) {
  newShooter();
  press(Key::P);
  press(Key::Escape);
  input.keyDown(Key::F9);
  frames(5);  // held: one shot
  input.keyUp(Key::F9);
  frames(1);
  press(Key::F9);

  const std::string why = " not written: a headless run renders no frames";
  EXPECT_THAT(logs, ElementsAreArray(
                        {"warning: screenshot screenshot1.png" + why, "warning: screenshot screenshot2.png" + why}));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
}  // namespace cd
