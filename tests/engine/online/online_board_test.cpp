/*
 * Plays frames against a fake online service and checks what the leaderboard screen holds and
 * draws. Opening the screen sends requests whose answers arrive in later frames, so the tests wait
 * with until() for the view to change and with settle() for the requests still out. Rows come from
 * the fake's boards, while the player's recent races come from the client's own queue. The last
 * test uses a board's best score to decide whether a ghost is worth fetching.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/sandbox/game_services_backend.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/system.h"
#include "online_fixture.h"
#include "platform/game_services.h"

namespace cd::test {
namespace {

using engine::OnlineBoardView;
using Screen = engine::GameServicesBackend::Screen;

// The run id comes from the rank, so rank 1 has the run hexId(1, 'c'), the key under which the
// ghost test stores its bytes.
nlohmann::json entry(int rank, const std::string& player, const std::string& name, int score) {
  return {{"rank", rank}, {"player", player}, {"name", name}, {"score", score}, {"run", hexId(rank, 'c')}, {"car", 1}};
}

class OnlineBoardTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    fake->locked([](FakeServiceState& s) {
      // Twelve rows with scores 4999 down to 4988, more than the screen draws: P11 must stay off
      // it.
      s.boards["all"] = nlohmann::json::array();
      for (int i = 1; i <= 12; ++i)
        s.boards["all"].push_back(entry(i, hexId(100 + i, 'd'), "P" + std::to_string(i), 5000 - i));
      // hexId(1, 'a') is the id the fake gives the first device that registers, so the second row
      // is the signed-in player's own.
      s.aroundMe = {entry(20, hexId(7, 'd'), "Ahead", 900), entry(21, hexId(1, 'a'), "Me", 800)};
    });
  }
};

TEST_F(OnlineBoardTest, OpeningTheBoardFetchesItsTopAndThePlayersPlace) {
  start();
  GameServices::showLeaderboardUI();
  EXPECT_EQ(services->screenShown(), Screen::None);
  ASSERT_EQ(signIn(), std::optional<bool>(true));
  const std::string run = raceOnATicket();
  GameServices::showLeaderboardUI();
  EXPECT_EQ(services->screenShown(), Screen::Leaderboard);
  EXPECT_EQ(services->boardView().state, OnlineBoardView::State::Loading);
  ASSERT_TRUE(until([this] { return services->boardView().state != OnlineBoardView::State::Loading; }));
  // The view can leave Loading while another answer is still on its way, so the rows around the
  // player are read after settle().
  settle();
  const OnlineBoardView& view = services->boardView();
  EXPECT_EQ(view.state, OnlineBoardView::State::Shown);
  ASSERT_EQ(view.top.size(), static_cast<std::size_t>(engine::OnlineGameServices::topShown));
  EXPECT_EQ(view.top.front().name, "P1");
  ASSERT_EQ(view.aroundMe.entries.size(), 2u);
  EXPECT_EQ(view.aroundMe.entries[1].player, view.player);
  ASSERT_EQ(view.recent.size(), 1u);
  EXPECT_EQ(view.recent.front().run, run);
  // One fetch although the screen was asked for twice: the call before sign-in sent none.
  EXPECT_EQ(fake->count("GET /v1/boards/all/top"), 1);
}

/// The texts drawn over the game, in drawing order.
std::vector<std::string> screenTexts(engine::UiSystem& ui) {
  engine::UiDrawList list;
  std::vector<std::string> texts;
  for (const engine::UiShape& s : list.build(ui, 1280, 720)) {
    // Shapes with an object set are left out. The text is copied because the result outlives the
    // draw list.
    if (s.kind == engine::UiShapeKind::Text && !s.object) texts.emplace_back(s.text);
  }
  return texts;
}

TEST_F(OnlineBoardTest, TheScreenShowsTheBoardThePlayersPlaceAndRacesOrOffline) {
  engine::UiSystem ui;
  start();
  ASSERT_EQ(signIn(), std::optional<bool>(true));
  raceOnATicket();
  services->showLeaderboardUI();
  EXPECT_THAT(screenTexts(ui), ::testing::Contains("LOADING..."));
  ASSERT_TRUE(until([this] { return services->boardView().state == OnlineBoardView::State::Shown; }));
  settle();
  auto texts = screenTexts(ui);
  EXPECT_EQ(texts[0], "ONLINE LEADERBOARD");
  const auto p1 = std::find(texts.begin(), texts.end(), "P1");
  // find() gives end() for a missing text, so this also fails when P1 was not drawn.
  EXPECT_LT(p1, std::find(texts.begin(), texts.end(), "P10"));
  EXPECT_THAT(texts, ::testing::Contains("Me"));
  EXPECT_THAT(texts, ::testing::Not(::testing::Contains("P11")));
  EXPECT_THAT(texts, ::testing::Contains("1234"));
  EXPECT_THAT(texts, ::testing::Not(::testing::Contains("OFFLINE")));

  services->closeScreen();
  // With the fake gone the board cannot be fetched. The 1234 checked below is the score from
  // raceOnATicket(), which the client keeps itself.
  fake.reset();
  services->showLeaderboardUI();
  ASSERT_TRUE(until([this] { return services->boardView().state == OnlineBoardView::State::Offline; }));
  texts = screenTexts(ui);
  EXPECT_THAT(texts, ::testing::Contains("OFFLINE"));
  EXPECT_THAT(texts, ::testing::Contains("1234"));
}

TEST_F(OnlineBoardTest, ABoardThatCannotBeFetchedShowsOffline) {
  struct Case {
    const char* what;
    int status;
    std::string body;
  };
  const Case cases[] = {
      {"a server error", 503, R"({"error":"no database"})"},
      {"not a board", 200, R"({"board":"all","entries":"many"})"},
      {"an entry with no player", 200, R"({"entries":[{"rank":1,"score":5,"car":0}]})"},
  };
  start();
  ASSERT_EQ(signIn(), std::optional<bool>(true));
  for (const Case& c : cases) {
    // A copy: the screen's second request may still be served after the cases are gone.
    fake->answer([c](const httplib::Request& req, httplib::Response& res) {
      if (!req.path.starts_with("/v1/boards/")) return false;
      res.status = c.status;
      res.set_content(c.body, "application/json");
      return true;
    });
    services->showLeaderboardUI();
    ASSERT_TRUE(until([this] { return services->boardView().state != OnlineBoardView::State::Loading; })) << c.what;
    EXPECT_EQ(services->boardView().state, OnlineBoardView::State::Offline) << c.what;
    services->closeScreen();
  }
  // logs is not cleared between the cases, so the three failures share one warning.
  EXPECT_EQ(warnings(), 1);
}

TEST_F(OnlineBoardTest, TheBestGhostIsFetchedOnlyWhenItBeatsTheKeptOne) {
  fake->locked([](FakeServiceState& s) {
    s.boards["car3"] = {entry(1, hexId(9, 'd'), "Fast", 7000)};
    s.ghosts[hexId(1, 'c')] = std::string("CDGF\x01\x03", 6);
  });
  start();
  std::optional<std::vector<std::uint8_t>> got;
  // The best score on the board is 7000. A kept ghost of 7000 is not beaten, so not even a request
  // for the run goes out; with 6999 the run is fetched.
  services->fetchGhost(3, 7000, [&got](std::vector<std::uint8_t> bytes) { got = std::move(bytes); });
  settle();
  EXPECT_FALSE(got);
  EXPECT_EQ(fake->count("GET /v1/runs/"), 0);
  services->fetchGhost(3, 6999, [&got](std::vector<std::uint8_t> bytes) { got = std::move(bytes); });
  ASSERT_TRUE(until([&got] { return got.has_value(); }));
  EXPECT_EQ(got->size(), 6u);
  // A board with no judged run there asks for no ghost.
  services->fetchGhost(4, 0, [&got](std::vector<std::uint8_t>) { got.reset(); });
  settle();
  // A callback for car 4 would have emptied got, so a value here means it did not run.
  EXPECT_TRUE(got);
  EXPECT_EQ(warnings(), 0);
}

}  // namespace
}  // namespace cd::test
