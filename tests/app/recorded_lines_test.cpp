/*
 * Drives the input recorder directly, without the program, and checks the script lines it writes.
 * Input is given to an InputState or to the recorder, a runtime step closes the frame, and the
 * lines arrive through a callback. The text is compared with the expected script or read back with
 * parseScript, since a recording must parse to the same numbers and names it was made from.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "app/script.h"
#include "engine/core/runtime.h"
#include "engine/input/recorder.h"
#include "engine/input/state.h"
#include "platform/input.h"

namespace cd::app {
namespace {

/// A runtime whose input is recorded into lines.
class Recorded : public ::testing::Test {
 protected:
  // From here on `input` reports to `recorder`. `lines` is declared before the recorder that
  // appends to it, and `input` after it, so neither is destroyed while still needed.
  Recorded() { input.setRecorder(&recorder); }
  std::string text() const {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
  }

  std::vector<std::string> lines;
  engine::InputRecorder recorder{[this](const std::string& l) { lines.push_back(l); }};
  engine::Runtime runtime;
  engine::InputState input;
};

TEST_F(Recorded, AFramesInputIsJoinedWithAndAndFramesWithoutInputAreCounted) {
  runtime.step(0.02f);
  runtime.step(0.02f);
  input.keyDown(Key::Space);
  input.pointerDown({1.5f, 2}, Input::secondaryButton);
  input.touch(3, TouchPhase::Canceled, {4, 5});
  runtime.step(0.02f);
  runtime.step(0.05f);
  input.keyUp(Key::Space);
  runtime.step(0.05f);
  // The input is dropped but its frame still counts: it becomes the second "frames 1" in the
  // expected text.
  input.pointerUp({1.5f, 2}, 7);  // a button the input state does not know
  runtime.step(0.05f);
  input.setAxis("Horizontal", 0.5f);
  input.scroll(-1);
  runtime.step(0.05f);
  input.menuMove(engine::MenuMove::Left);
  input.menuMove(engine::MenuMove::Press);
  runtime.step(0.05f);
  // Closes the recording, after which the lines are complete and can be compared.
  recorder.finish();
  EXPECT_EQ(text(),
            "dt 0.02\n"
            "frames 2\n"
            "key down Space\n"
            "and pointer down 1.5 2 right\n"
            "and touch cancelled 3 4 5\n"
            "dt 0.05\n"
            "frames 1\n"
            "key up Space\n"
            "frames 1\n"
            "axis Horizontal 0.5\n"
            "and scroll -1\n"
            "menu left\n"
            "and menu press\n");
  EXPECT_EQ(parseScript(text()).error, "");
}

TEST_F(Recorded, AHeldAxisOrAccelerationIsWrittenOnlyWhenItChanges) {
  // The second 1 and the 2, held at 1, bring no change, so they become "frames 2". The
  // acceleration set in each turn is missing from the text too; the first one written is the
  // changed one after the loop.
  for (float v : {1.0f, 1.0f, 2.0f, -0.25f}) {
    input.setAxis("Vertical", v);  // 2 holds the axis at 1
    input.setAcceleration({0, -1, 0});
    runtime.step(0.02f);
  }
  input.setAcceleration({0, -0.5f, 0.5f});
  runtime.step(0.02f);
  recorder.finish();
  EXPECT_EQ(text(), "dt 0.02\naxis Vertical 1\nframes 2\naxis Vertical -0.25\naccel 0 -0.5 0.5\n");
}

// The key goes down after the last step, so no frame saw it, and replaying it would add input the
// run did not have.
TEST_F(Recorded, InputNoFrameLatchedIsLeftOut) {
  runtime.step(0.02f);
  input.keyDown(Key::A);
  recorder.finish();
  EXPECT_EQ(text(), "dt 0.02\nframes 1\n");
}

TEST(RecordedText, NumbersReadBackAsTheSameFloat) {
  const float values[] = {
      1.0f / 60.0f,
      0.1f,
      -0.0f,
      1e-45f,
      1.17549435e-38f,
      3.40282347e38f,
      -123456.789f,
      std::bit_cast<float>(std::uint32_t{363742205}),  // the one float whose shortest text narrows to a neighbour
  };
  for (float v : values) {
    const std::string text = engine::InputRecorder::floatText(v);
    const ParsedScript s = parseScript("scroll " + text);
    ASSERT_EQ(s.error, "") << text;
    // Compares bits, since -0.0 equals 0.0 as a number and a lost sign would go unnoticed.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(s.commands[0].numbers[0])),
              std::bit_cast<std::uint32_t>(v))
        << text;
  }
  EXPECT_EQ(engine::InputRecorder::floatText(1.0f / 60.0f), "0.016666668");
}

TEST(RecordedText, NamesReadBackAsTheSameName) {
  struct Case {
    const char* name;
    const char* axisLine;
  };
  // Spaces inside a name need no quotes. Spaces at its ends, a leading #, quotes in the name or an
  // empty name do, with quotes and backslashes escaped by a backslash.
  const Case cases[] = {
      {"Mouse X", "axis Mouse X 1"},
      {"Cam Target", "axis Cam Target 1"},
      {" padded ", "axis \" padded \" 1"},
      {"#hash", "axis \"#hash\" 1"},
      {"say \"hi\\\"", "axis \"say \\\"hi\\\\\\\"\" 1"},
      {"", "axis \"\" 1"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    engine::Runtime runtime;
    engine::InputState input;
    engine::InputRecorder recorder([&lines](const std::string& l) { lines.push_back(l); });
    input.setRecorder(&recorder);
    recorder.axis(c.name, 1.0f);
    recorder.click(c.name);
    recorder.slider(c.name, 0.5f);
    runtime.step(0.02f);
    // The frame time comes first, then one line each for axis, click and slider. The loop below
    // therefore starts at 1, as the "dt" line has no name.
    ASSERT_EQ(lines.size(), 4u) << c.name;
    EXPECT_EQ(lines[1], c.axisLine);
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    const ParsedScript s = parseScript(text);
    ASSERT_EQ(s.error, "") << text;
    for (std::size_t i = 1; i < s.commands.size(); ++i) EXPECT_EQ(s.commands[i].words[0], c.name) << lines[i];
  }
}

}  // namespace
}  // namespace cd::app
