// The drift panel and its notices in the real city, with the autopilot drifting: the dump
// shows what the HUD reads off the race, and the same seed gives the same run.

#include <gtest/gtest.h>

#include <string>

#include "scripted_dumps.h"

namespace cd::test {
namespace {

constexpr const char* script =
    "until-active DriftPanel true 30\n"
    "dump\n"
    "until-active Label_Banked true 30\n"
    "dump\n";

TEST(DriftHudRunTest, TheDumpShowsThePanelAndItsBarWhileADriftIsPendingAndThenTheBank) {
  const auto dir = freshTestFolder("drift_hud_run");
  const std::string arguments = "--scene city --seed 1 --autopilot --ads nofill --data-dir " + (dir / "data").string();
  const DumpedRun r = runScripted(dir / "script.txt", script, arguments);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 2u);

  const auto& race = r.object(0, "GameManager")["GameManager"];
  const int pending = race["lastScore"];
  ASSERT_GT(pending, 0);
  EXPECT_EQ(r.object(0, "Label_DriftPoints")["text"], "+" + std::to_string(pending));
  const double fill = r.object(0, "Bar_BankTimer")["fill"];
  EXPECT_NEAR(fill, 1.0 - race["curScoreTimer"].get<double>() / 1.7, 1e-6);
  const std::string angle = r.object(0, "Label_DriftAngle")["text"];
  EXPECT_NE(angle.find("\u00b0 "), std::string::npos) << angle;
  EXPECT_EQ(angle.substr(angle.size() - 5), " KM/H") << angle;

  const int banked = r.object(1, "GameManager")["GameManager"]["totalScore"];
  const std::string pop = r.object(1, "Label_Banked")["text"];
  EXPECT_EQ(pop.rfind("BANKED +" + std::to_string(banked), 0), 0u) << pop;
  EXPECT_FALSE(r.object(1, "DriftPanel")["active"].get<bool>());
  EXPECT_TRUE(r.object(1, "DriftNotice")["active"].get<bool>());

  const DumpedRun again = runScripted(dir / "script.txt", script, arguments);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.dumps, r.dumps);
}

}  // namespace
}  // namespace cd::test
