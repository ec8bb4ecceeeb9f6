/*
 * Builds the drift display on the HUD and the results on the game-over menu, then hands their
 * labels and bars to the components that use them. Both builders work the same way: create a
 * panel, put labels on it, and store each one in a field of the component along with the race. The
 * texts given here are only starting values. Positions are relative to the parent, so moving a
 * panel takes its contents along.
 */
#include <string>

#include "platform/audio.h"
#include "race/drift_feedback.h"
#include "race/game_manager.h"
#include "race/race_results.h"
#include "scenes/city/city_parts.h"
#include "scenes/garage/car_prices.h"
#include "scenes/ui_builder.h"

namespace cd::scenes::city {

namespace {

constexpr Color gold{1.0f, 0.82f, 0.25f, 1.0f};
constexpr Color lostRed{1.0f, 0.25f, 0.2f, 1.0f};
constexpr Color barGreen{0.35f, 0.9f, 0.45f, 1.0f};
constexpr Color shade{0.05f, 0.05f, 0.08f, 0.55f};

// A child that is not found is skipped silently, so a renamed label or button simply stays where
// it was. The names must match those given where the menu is built.
void moveTo(GameObject parent, const char* name, Vector2 position) {
  if (GameObject o = parent.findChild(name)) o.setLocalPosition({position.x, position.y, 0.0f});
}

}  // namespace

void buildDriftFeedback(GameManager& race, GameObject hud) {
  GameObject feedback = place("DriftFeedback", hud, {0.0f, 0.0f});
  DriftFeedback& drift = feedback.addComponent<DriftFeedback>();
  drift.race = race;
  // The sound source sits on the same object as the feedback component, outside the panel and the
  // notice.
  drift.sound = feedback.addComponent<AudioSource>();

  // Centred low, between the steering buttons and the pedals.
  GameObject box = panel("DriftPanel", feedback, {0.0f, -175.0f}, {440.0f, 170.0f}, false);
  box.getComponent<Panel>()->color = shade;
  drift.panel = box;
  drift.labelPoints = label("Label_DriftPoints", box, {0.0f, 45.0f}, "+0", 60.0f);
  drift.labelAngle = label("Label_DriftAngle", box, {0.0f, -8.0f}, "0\u00b0 0 KM/H", 28.0f);
  Label& coins = label("Label_DriftCoins", box, {0.0f, -40.0f}, "", 26.0f);
  coins.color = gold;
  drift.labelCoins = coins;
  // 400 wide in a panel of 440, which leaves 20 at each side; its lower edge is 10 above the
  // panel's.
  FillBar& bar = place("Bar_BankTimer", box, {0.0f, -68.0f}).addComponent<FillBar>();
  bar.size = {400.0f, 14.0f};
  bar.color = barGreen;
  drift.bankTimer = bar;

  // Where the panel was: the points it showed have just gone.
  GameObject notice = panel("DriftNotice", feedback, {0.0f, -175.0f}, {720.0f, 80.0f}, false);
  // Darker than the panel: the red of a loss must read over any street.
  notice.getComponent<Panel>()->color = {0.03f, 0.03f, 0.05f, 0.8f};
  // The notice is handed over as its Panel component, whereas the drift panel above is handed over
  // as an object.
  drift.notice = notice.getComponent<Panel>();
  Label& banked = label("Label_Banked", notice, {0.0f, 0.0f}, "", 44.0f);
  banked.color = gold;
  drift.labelBanked = banked;
  // Lies exactly over the banked label, so the two can be read only if one shows at a time. Both
  // start empty.
  Label& lost = label("Label_ComboLost", notice, {0.0f, 0.0f}, "", 44.0f);
  lost.color = lostRed;
  drift.labelComboLost = lost;
}

void buildRaceResults(GameManager& race, GameObject gameOverMenu) {
  // The menu grows downwards and upwards round the results; its own lines move up to make room.
  if (Ref<Panel> menu = gameOverMenu.getComponent<Panel>()) menu->size = {760.0f, 740.0f};
  // The menu is now 740 high, so its edges are at 370 and -370. The title and score lines go above
  // the results and the buttons below them.
  moveTo(gameOverMenu, "Label_GameOverMenuTitle", {0.0f, 320.0f});
  moveTo(gameOverMenu, "Label_Final_Score", {0.0f, 262.0f});
  moveTo(gameOverMenu, "Label_CoinsEarnedCaption", {-80.0f, 214.0f});
  moveTo(gameOverMenu, "Label_Coins_Earned", {80.0f, 214.0f});
  moveTo(gameOverMenu, "Button_Restart2", {-150.0f, -300.0f});
  moveTo(gameOverMenu, "Button_Home2", {150.0f, -300.0f});

  // Covers y from -220 to 180 in the menu, between the coins line at 214 and the buttons at -300.
  GameObject box = panel("ResultsPanel", gameOverMenu, {0.0f, -20.0f}, {700.0f, 400.0f}, true);
  box.getComponent<Panel>()->color = {0.16f, 0.17f, 0.21f, 1.0f};
  // Stands on an object of its own, not under the menu, and reaches the labels there through its
  // fields.
  RaceResults& results = GameObject::create("RaceResults").addComponent<RaceResults>();
  results.race = race;
  results.carPrices = garage::carPrices();
  results.labelDriftPoints = label("Label_DriftPointsBanked", box, {0.0f, 160.0f}, "DRIFT POINTS  0", 28.0f);
  results.labelLongestDrift = label("Label_LongestDrift", box, {0.0f, 120.0f}, "LONGEST DRIFT  0.0 S", 28.0f);
  results.labelBestBank = label("Label_BestBank", box, {0.0f, 80.0f}, "BEST BANK  0", 28.0f);
  results.labelCoins = label("Label_ResultCoins", box, {0.0f, 40.0f}, "COINS", 28.0f);
  results.labelClocks = label("Label_ClocksTaken", box, {0.0f, 0.0f}, "CLOCKS TAKEN  0", 28.0f);
  results.labelBestScore = label("Label_BestScore", box, {-60.0f, -55.0f}, "BEST  0", 36.0f);
  // Shares the line of the best score, to its right, and is a separate label so that it can have
  // its own colour.
  Label& newBest = label("Label_NewBest", box, {200.0f, -55.0f}, "NEW BEST!", 32.0f);
  newBest.color = gold;
  results.labelNewBest = newBest;
  // Starts empty, so its line stays blank until a text is set.
  results.labelNextCar = label("Label_NextCar", box, {0.0f, -110.0f}, "", 26.0f);
  Label& signIn = label("Label_SignInForLeaderboard", box, {0.0f, -160.0f},
                        "SCORES REACH THE LEADERBOARD ONLY WHEN SIGNED IN", 22.0f);
  signIn.color = {0.75f, 0.78f, 0.85f, 1.0f};
  results.labelLeaderboard = signIn;
}

}  // namespace cd::scenes::city
