/*
 * Lays out the online leaderboard card as two columns of fixed-height rows: the best players on
 * the left, the player's neighbours above their recent races on the right. A Column turns a row
 * number into a height and places text by its own width, so rows line up. The fetch state picks
 * notes or entries for the left column, while the races are drawn in every state. The card is
 * added first because later shapes cover earlier ones.
 */
#include "engine/ui/online_leaderboard_screen.h"

#include <algorithm>
#include <string>

#include "engine/ui/screen_parts.h"

namespace cd::engine {

namespace {

using screenParts::text;

constexpr float cardHeight = 660.0f;
constexpr float widestCard = 1120.0f;
constexpr float rowHeight = 40.0f;
constexpr float fontSize = 24.0f;
constexpr Color own{1.0f, 0.82f, 0.25f, 1.0f};
constexpr Color accepted{0.45f, 0.85f, 0.45f, 1.0f};
constexpr Color rejected{0.95f, 0.42f, 0.38f, 1.0f};

/// Rows of one column, from its header down.
struct Column {
  float left;
  float width;
  float top;

  // Row 0 is the header's, and y falls as rows go down: with top at 210, row 3 is at 210 - 3 * 40
  // = 90.
  float rowY(int row) const { return top - static_cast<float>(row) * rowHeight; }
  void header(UiDrawList& list, int row, const char* title) const {
    text(list, {left + width * 0.5f, rowY(row)}, {width, rowHeight}, title, 26.0f, uiLook::greyedText);
  }
  void entry(UiDrawList& list, int row, const BoardEntry& e, bool mine) const {
    const float y = rowY(row);
    const Color colour = mine ? own : Color::white();
    // The cells are given by their centres and do not overlap: in a column 520 wide they span
    // about 0 to 70, 88 to 348 and 351 to 481 from its left.
    text(list, {left + 35.0f, y}, {70.0f, rowHeight}, "#" + std::to_string(e.rank), fontSize, uiLook::greyedText);
    text(list, {left + width * 0.42f, y}, {width * 0.5f, rowHeight}, e.name, fontSize, colour);
    text(list, {left + width * 0.80f, y}, {width * 0.25f, rowHeight}, std::to_string(e.score), fontSize, colour);
  }
  void note(UiDrawList& list, int row, const char* what, Color colour = uiLook::greyedText) const {
    text(list, {left + width * 0.5f, rowY(row)}, {width, rowHeight}, what, fontSize, colour);
  }
};

void addRecent(UiDrawList& list, const Column& column, int row, const QueuedRun& run) {
  const float y = column.rowY(row);
  const Color colour = run.state == RunState::Accepted   ? accepted
                       : run.state == RunState::Rejected ? rejected
                                                         : uiLook::greyedText;
  std::string state = runStateName(run.state);
  // Taking 32 off turns a lower-case ASCII letter into its capital (a, 97, into A, 65), so this
  // relies on state names made of such letters alone.
  std::transform(state.begin(), state.end(), state.begin(), [](unsigned char c) { return static_cast<char>(c - 32); });
  text(list, {column.left + 50.0f, y}, {100.0f, rowHeight}, "CAR " + std::to_string(run.car), fontSize,
       uiLook::greyedText);
  text(list, {column.left + column.width * 0.45f, y}, {column.width * 0.3f, rowHeight}, std::to_string(run.score),
       fontSize);
  text(list, {column.left + column.width * 0.80f, y}, {column.width * 0.35f, rowHeight}, state, fontSize, colour);
}

}  // namespace

void addOnlineLeaderboard(UiDrawList& list, UiRect screen, const OnlineBoardView& view) {
  const Vector2 card{std::min(widestCard, screen.size().x - 60.0f), cardHeight};
  screenParts::servicesCard(list, screen, card, "ONLINE LEADERBOARD");
  const float top = cardHeight * 0.5f - 120.0f;
  // At the full card width of 1120, half is 560 - 40 = 520: the left column runs from -530 to -10
  // and the right from 10 to 530, a gap of 20 with margins of 30.
  const float half = card.x * 0.5f - 40.0f;
  const Column best{-card.x * 0.5f + 30.0f, half, top};
  const Column mine{10.0f, half, top};

  best.header(list, 0, "TOP 10");
  mine.header(list, 0, "AROUND YOU");
  switch (view.state) {
    case OnlineBoardView::State::Loading: best.note(list, 1, "LOADING..."); break;
    case OnlineBoardView::State::Offline: best.note(list, 1, "OFFLINE", rejected); break;
    case OnlineBoardView::State::Shown:
      if (view.top.empty()) best.note(list, 1, "NO RACES JUDGED YET");
      for (std::size_t i = 0; i < view.top.size(); ++i) {
        best.entry(list, static_cast<int>(i) + 1, view.top[i], view.top[i].player == view.player);
      }
      break;
  }
  const auto& around = view.aroundMe.entries;
  if (view.state == OnlineBoardView::State::Offline) {
    mine.note(list, 1, "OFFLINE", rejected);
  } else if (around.empty()) {
    mine.note(list, 1, view.state == OnlineBoardView::State::Loading ? "LOADING..." : "NOT ON THE BOARD YET");
  }
  // The cap keeps these rows clear of the races' header, which sits at a fixed row below them.
  const int aroundRows = std::min(static_cast<int>(around.size()), OnlineGameServices::aroundShown);
  for (int i = 0; i < aroundRows; ++i) {
    const BoardEntry& e = around[static_cast<std::size_t>(i)];
    mine.entry(list, i + 1, e, e.player == view.player);
  }
  // Neighbours fill rows 1 to aroundShown, so one empty row is left before this header. It stays
  // put when there are fewer.
  constexpr int recentHeader = OnlineGameServices::aroundShown + 2;
  mine.header(list, recentHeader, "YOUR RACES");
  if (view.recent.empty()) mine.note(list, recentHeader + 1, "NONE UPLOADED YET");
  for (std::size_t i = 0; i < view.recent.size(); ++i) {
    addRecent(list, mine, recentHeader + 1 + static_cast<int>(i), view.recent[i]);
  }
}

}  // namespace cd::engine
