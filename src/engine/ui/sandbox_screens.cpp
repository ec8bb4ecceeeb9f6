/*
 * Draws the full-screen sandbox overlays, a video ad or a game-services screen, and routes presses
 * to them. Drawing, pressing and the test for a shown screen all ask the current network first and
 * the services second, so the screen that is seen is the one that takes the press. Nothing is
 * stored here; each call reads their state afresh.
 */
#include "engine/ui/sandbox_screens.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/online/online_game_services.h"
#include "engine/sandbox/ads.h"
#include "engine/sandbox/local_game_services.h"
#include "engine/ui/online_leaderboard_screen.h"
#include "engine/ui/screen_parts.h"

namespace cd::engine {

namespace {

using screenParts::closeControl;
using screenParts::controlLight;
using screenParts::text;
using screenParts::videoBlack;

constexpr Color videoPicture{0.10f, 0.18f, 0.32f, 1.0f};
constexpr Vector2 cardSize{800.0f, 620.0f};
constexpr float rowHeight = 54.0f;

/// A bar filled to fraction 0..1.
void bar(UiDrawList& list, UiRect rect, float fraction) {
  // Half the height rounds the ends fully. The clamp below keeps the filled part inside the track,
  // and at fraction 0 no fill is added.
  const float round = rect.size().y * 0.5f;
  list.add(UiShapeKind::Fill, rect, uiLook::sliderTrack).rounding = round;
  const float x = rect.min.x + std::clamp(fraction, 0.0f, 1.0f) * rect.size().x;
  if (x > rect.min.x) list.add(UiShapeKind::Fill, {rect.min, {x, rect.max.y}}, uiLook::button).rounding = round;
}

void addVideo(UiDrawList& list, UiRect screen, const SandboxAdNetwork::VideoScreen& video) {
  list.add(UiShapeKind::Fill, screen, videoBlack);
  list.add(UiShapeKind::Fill, UiRect::around({0.0f, 20.0f}, {880.0f, 495.0f}), videoPicture);
  text(list, {0.0f, 60.0f}, {880.0f, 80.0f}, "SANDBOX VIDEO AD", 56.0f);
  text(list, {0.0f, -20.0f}, {880.0f, 40.0f}, "A REWARDED VIDEO PLAYS HERE", 26.0f);
  // A video of no length counts as played out, which also avoids dividing by zero. With 7.5 of 30
  // seconds left, played is 1 - 0.25 = 0.75.
  const float played = video.length > 0.0 ? static_cast<float>(1.0 - video.secondsLeft / video.length) : 1.0f;
  bar(list, {{screen.min.x + 40.0f, screen.min.y + 28.0f}, {screen.max.x - 40.0f, screen.min.y + 40.0f}}, played);
  if (video.closable) {
    closeControl(list, screen);
    return;
  }
  const UiRect corner = sandboxCornerControl(screen);
  list.add(UiShapeKind::Ring, corner, controlLight);
  // Rounding up shows 5 for 4.2 seconds left, so 0 does not appear while time remains.
  text(list, corner.centre(), corner.size(), std::to_string(static_cast<int>(std::ceil(video.secondsLeft))), 32.0f);
}

// The first row lies 310 - 130 = 180 above the centre and the second at 126.
float rowY(int row) { return cardSize.y * 0.5f - 130.0f - static_cast<float>(row) * rowHeight; }

void addLeaderboard(UiDrawList& list, UiRect screen, const LocalGameServices& services) {
  screenParts::servicesCard(list, screen, cardSize, "LEADERBOARD");
  const std::vector<ScoreRow> rows = services.defaultLeaderboard();
  if (rows.empty()) text(list, {0.0f, 0.0f}, {cardSize.x, 50.0f}, "NO SCORES YET", 30.0f, uiLook::greyedText);
  const int shown = std::min(static_cast<int>(rows.size()), sandboxScreenRows);
  for (int i = 0; i < shown; ++i) {
    const ScoreRow& r = rows[static_cast<std::size_t>(i)];
    const float y = rowY(i);
    text(list, {-330.0f, y}, {60.0f, rowHeight}, std::to_string(i + 1), 28.0f, uiLook::greyedText);
    text(list, {-150.0f, y}, {280.0f, rowHeight}, r.player, 28.0f);
    text(list, {100.0f, y}, {200.0f, rowHeight}, std::to_string(r.score), 28.0f);
    // substr takes what there is, so a date shorter than 10 characters is shown whole.
    text(list, {300.0f, y}, {180.0f, rowHeight}, r.date.substr(0, 10), 22.0f, uiLook::greyedText);
  }
}

void addAchievements(UiDrawList& list, UiRect screen, const GameServicesBackend& services) {
  screenParts::servicesCard(list, screen, cardSize, "ACHIEVEMENTS");
  // Identifiers are the build's own and never shown; the player sees their order and progress.
  const std::vector<AchievementRow> rows = services.achievements();
  if (rows.empty()) text(list, {0.0f, 0.0f}, {cardSize.x, 50.0f}, "NO ACHIEVEMENTS YET", 30.0f, uiLook::greyedText);
  const int shown = std::min(static_cast<int>(rows.size()), sandboxScreenRows);
  for (int i = 0; i < shown; ++i) {
    const double progress = rows[static_cast<std::size_t>(i)].progress;
    const float y = rowY(i);
    text(list, {-230.0f, y}, {260.0f, rowHeight}, fmt::format("ACHIEVEMENT {}", i + 1), 26.0f,
         progress >= 100.0 ? Color::white() : uiLook::greyedText);
    // Progress is a percentage while bar takes a fraction: 25 fills 70 of the 280 units.
    bar(list, UiRect::around({90.0f, y}, {280.0f, 16.0f}), static_cast<float>(progress / 100.0));
    // The value is floored first because the format rounds to nearest: 99.7 would otherwise read
    // 100% while its label is still grey.
    text(list, {300.0f, y}, {100.0f, rowHeight}, fmt::format("{:.0f}%", std::floor(progress)), 26.0f);
  }
}

}  // namespace

// The square lies 24 in from the screen's top right corner. On a screen from (-512, -384) to (512,
// 384) it spans x 416 to 488 and y 288 to 360. The countdown ring and the press test both use it,
// so they cannot drift apart.
UiRect sandboxCornerControl(UiRect screen) {
  constexpr float size = 72.0f;
  constexpr float margin = 24.0f;
  return {{screen.max.x - margin - size, screen.max.y - margin - size}, {screen.max.x - margin, screen.max.y - margin}};
}

bool sandboxScreenShown() {
  if (auto* network = SandboxAdNetwork::current(); network && network->videoOnScreen()) return true;
  const GameServicesBackend* services = GameServicesBackend::current();
  return services && services->screenShown() != GameServicesBackend::Screen::None;
}

void pressSandboxScreen(Vector2 uiPoint, UiRect screen) {
  const bool onCorner = sandboxCornerControl(screen).contains(uiPoint);
  // A video takes the press even when a services screen is also open, since the video is the one
  // drawn. Off the corner, the press counts as a click on the ad.
  if (auto* network = SandboxAdNetwork::current(); network && network->videoOnScreen()) {
    if (!onCorner) network->clickShownAd();
    return;
  }
  if (auto* services = GameServicesBackend::current(); services && onCorner) services->closeScreen();
}

void addSandboxScreens(UiDrawList& list, UiRect screen) {
  if (auto* network = SandboxAdNetwork::current()) {
    if (const auto video = network->videoOnScreen()) {
      addVideo(list, screen, *video);
      return;
    }
  }
  const GameServicesBackend* services = GameServicesBackend::current();
  if (!services) return;
  switch (services->screenShown()) {
    case GameServicesBackend::Screen::Leaderboard:
      // The base class tells only which screen is open; the rows come from whichever concrete
      // service is current.
      if (const auto* local = LocalGameServices::current()) addLeaderboard(list, screen, *local);
      if (const auto* online = OnlineGameServices::current()) addOnlineLeaderboard(list, screen, online->boardView());
      return;
    case GameServicesBackend::Screen::Achievements: addAchievements(list, screen, *services); return;
    case GameServicesBackend::Screen::None: return;
  }
}

}  // namespace cd::engine
