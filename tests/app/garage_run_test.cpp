#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "scripted_dumps.h"

namespace cd {
namespace {

namespace fs = std::filesystem;

using test::findObject;

// Adds a paint lookup to the dumps of a run. It has no fields of its own, so run() can build it by
// putting braces around the result of runScripted.
struct GarageRun : test::DumpedRun {
  /// The paint of a car object's "Chassis/Body" in dump `i`.
  nlohmann::json bodyPaint(std::size_t i, const std::string& car) const {
    const nlohmann::json& root = object(i, car);
    const nlohmann::json* body = findObject(root["children"], "Body");
    // Without a Body the result is a JSON null, so a comparison sees that instead of a null
    // pointer being read.
    if (!body) return {};
    return (*body)["materials"][0];
  }
};

/// Headless launches from the start-up scene, scripted like a player, sharing one data
/// folder that starts empty.
class GarageRunTest : public ::testing::Test {
 protected:
  // The folder is emptied before each test, so a save left by an earlier round cannot change the
  // coins or cars a script expects.
  void SetUp() override { dir = test::freshTestFolder("garage"); }

  // Launches the program once. The script files are numbered (script1.txt, script2.txt), so a
  // second launch in a test leaves the first script in place.
  GarageRun run(const std::string& script, const std::string& extra = "") {
    const fs::path scriptFile = dir / ("script" + std::to_string(++runs) + ".txt");
    return {test::runScripted(scriptFile, script, "--seed 3 --data-dir " + (dir / "data").string() + " " + extra)};
  }

  // Reads the folder in a launch of its own, so it shows what reached the disk and not what a run
  // held in memory.
  std::string saveShow() { return test::runProgram("save show --data-dir " + (dir / "data").string()).out; }

  fs::path dir;
  int runs = 0;
};

TEST_F(GarageRunTest, ACarBoughtWithTheRateMeRewardIsPaintedRacedAndShownOnTheWayBack) {
  const GarageRun r =
      run("until-scene menu\n"
          "click Button_Play\n"
          "until-scene garage\n"
          "frames 1\n"
          "expect-active GarageCar0 true\n"
          "expect-active Car_Lock false\n"
          "expect-enabled Button_Play true\n"
          "click Button_Next\n"
          "expect-active GarageCar0 false\n"
          "expect-active GarageCar1 true\n"
          "expect-active Car_Lock true\n"
          "expect-text Label_Car_Money 2500\n"
          "expect-enabled Button_Play false\n"
          "click Button_BuyCar\n"  // no coins yet
          "expect-active ShopDialog true\n"
          "expect-active Car_Lock true\n"
          "click Button_CloseShop\n"
          "click Button_RateMe\n"
          "expect-text Label_Total_Money 2500\n"
          "expect-enabled Button_RateMe false\n"
          "wait 0.6\n"
          "expect-active CongratsRewardDialog2500 true\n"
          "click Button_CloseCongrats2500\n"
          "click Button_BuyCar\n"
          "expect-active Car_Lock false\n"
          "expect-text Label_Total_Money 0\n"
          "expect-enabled Button_Play true\n"
          "dump\n"
          // The picker's field lies below the band where swipes turn the camera.
          "pointer down 700 100\n"
          "pointer move 730 120\n"
          "pointer up 730 120\n"
          "dump\n"
          "click Button_Play\n"
          "until-scene city\n"
          "frames 2\n"
          "dump\n"
          "key tap Escape\n"
          "expect-active PauseMenu true\n"
          "click Button_Home\n"
          "until-scene garage\n"
          "frames 1\n"
          "expect-active GarageCar1 true\n"
          "expect-active Car_Lock false\n"
          "dump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 4u);

  const nlohmann::json before = r.bodyPaint(0, "GarageCar1");
  const nlohmann::json painted = r.bodyPaint(1, "GarageCar1");
  EXPECT_NE(painted, before);
  const nlohmann::json& picker = r.object(1, "ColorPicker")["MyColorPicker"];
  EXPECT_EQ(painted, picker["mValue"]);

  // The race drives car 1, the coupe with its boot lip, in that paint.
  const nlohmann::json& raced = r.object(2, "Car");
  EXPECT_EQ(raced["template"], "cars/car1");
  EXPECT_NE(findObject(raced["children"], "BootLip"), nullptr);
  EXPECT_EQ(r.bodyPaint(2, "Car"), painted);

  EXPECT_EQ(r.bodyPaint(3, "GarageCar1"), painted);
  EXPECT_EQ(r.object(3, "ColorPicker_Thumb")["position"], picker["thumbPosition"]);

  const std::string stored = saveShow();
  EXPECT_NE(stored.find("vbtg43663q1\tTrue\tok"), std::string::npos) << stored;
  EXPECT_NE(stored.find("bbbfdt5445\t0\tok"), std::string::npos) << stored;
  EXPECT_NE(stored.find("hbugu4441b\tTrue\tok"), std::string::npos) << stored;
  const struct {
    std::string entry;
    int axis;
  } thumbEntries[] = {{"1thumbx\t", 0}, {"1thumby\t", 1}};
  for (const auto& [entry, axis] : thumbEntries) {
    const auto at = stored.find(entry);
    ASSERT_NE(at, std::string::npos) << stored;
    EXPECT_NEAR(std::stod(stored.substr(at + entry.size())), picker["thumbPosition"][axis].get<double>(), 1e-3)
        << entry;
  }
}

TEST_F(GarageRunTest, TheShopsVideoPaysFiveHundredAndRateMeStaysOffOnTheNextLaunch) {
  const GarageRun rated = run("until-scene menu\nclick Button_Play\nuntil-scene garage\nclick Button_RateMe\n");
  ASSERT_EQ(rated.exitCode, 0) << rated.err;

  const GarageRun r =
      run("until-scene menu\n"
          "click Button_Play\n"
          "until-scene garage\n"
          "frames 1\n"
          "expect-enabled Button_RateMe false\n"
          "expect-text Label_Total_Money 2500\n"
          "click Button_Shop\n"
          "expect-enabled Button_WatchVideo true\n"
          "click Button_WatchVideo\n"
          "expect-enabled Button_WatchVideo false\n"
          "until-active CongratsRewardDialog true 30\n"
          "expect-active ShopDialog false\n"
          "expect-text Label_Total_Money 3000\n"
          "click Button_CloseCongrats\n"
          "expect-active FreeDialog true\n",
          "--ads ok");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string stored = saveShow();
  EXPECT_NE(stored.find("bbbfdt5445\t3000\tok"), std::string::npos) << stored;
}

// The reward's OK opens the free-coins dialog in its place, its CLOSE where the OK was and the
// locked car's BUY showing through it: a press on BUY goes to that dialog however long after,
// and buys once a second press where the OK was has closed it.
TEST_F(GarageRunTest, APressOnBuyAfterTheRewardGoesToTheDialogOverItUntilThatCloses) {
  // On the 1280x720 screen, pixels up from the bottom: the dialogs' button, and BUY.
  const std::string ok = "640 190";
  const std::string buy = "640 480";
  for (const char* wait : {"0.8", "1.5"}) {
    // From a fresh folder each time, with the rate-me coins: enough for car 1 after the video.
    fs::remove_all(dir / "data");
    const GarageRun rated = run("until-scene menu\nclick Button_Play\nuntil-scene garage\nclick Button_RateMe\n");
    ASSERT_EQ(rated.exitCode, 0) << rated.err;
    const GarageRun r =
        run("until-scene menu\n"
            "click Button_Play\n"
            "until-scene garage\n"
            "click Button_Next\n"
            "click Button_Shop\n"
            "click Button_WatchVideo\n"
            "until-active CongratsRewardDialog true 30\n"
            "pointer down " +
                ok + "\npointer up " + ok +
                "\n"
                "expect-active FreeDialog true\n"
                "wait " +
                wait +
                "\n"
                "pointer down " +
                buy + "\npointer up " + buy +
                "\n"
                "expect-active FreeDialog true\n"
                "expect-active Car_Lock true\n"
                "expect-text Label_Total_Money 3000\n"
                "pointer down " +
                ok + "\npointer up " + ok +
                "\n"
                "expect-active FreeDialog false\n"
                "pointer down " +
                buy + "\npointer up " + buy +
                "\n"
                "expect-active Car_Lock false\n"
                "expect-text Label_Total_Money 500\n",
            "--ads ok");
    EXPECT_EQ(r.exitCode, 0) << wait << " s after the OK: " << r.err;
  }
}

}  // namespace
}  // namespace cd
