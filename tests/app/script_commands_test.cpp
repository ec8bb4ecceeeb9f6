// The parser, the runner, the recorder and the fuzzer's dictionary held against the table of
// script commands: each command is tried from a line made of its table entry alone, so a
// command one of them knows and the table does not (or the other way round) fails here.

#include "engine/input/script_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/script.h"
#include "app/script_runner.h"
#include "engine/core/runtime.h"
#include "engine/input/recorder.h"
#include "engine/input/state.h"
#include "engine/ui/system.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace cd::app {
namespace {

using engine::ScriptCommandInfo;
using engine::scriptCommands;
using engine::ScriptRecording;

std::string_view withoutBrackets(std::string_view argument) {
  return argument.starts_with('[') ? argument.substr(1, argument.size() - 2) : argument;
}

/// The arguments the table names, the optional one included.
int argumentCount(const ScriptCommandInfo& c) {
  int n = 0;
  while (!engine::scriptArgument(c.arguments, n).empty()) ++n;
  return n;
}

/// A line of the command: each argument a sample of its kind or the first word it may be;
/// `choice` replaces argument `position` (from 1). A kind of argument without a sample fails.
std::string sampleLine(const ScriptCommandInfo& c, bool withOptional, int position = 0, std::string_view choice = {}) {
  // A count and a wait of more than one frame at the runner's 0.02 s step.
  static const std::map<std::string_view, std::string_view> samples = {
      {"COUNT", "2"},       {"SECONDS", "0.05"}, {"SCENE", "test"}, {"NAME", "Widget"},   {"NAME...", "Widget"},
      {"TEXT...", "hello"}, {"KEY", "Space"},    {"X", "1"},        {"Y", "2"},           {"Z", "3"},
      {"VALUE", "0.5"},     {"NOTCHES", "1"},    {"ID", "4"},       {"FILE", "shot.png"},
  };
  std::string line(c.name);
  const int count = withOptional ? argumentCount(c) : engine::scriptArity(c.arguments).least;
  for (int i = 0; i < count; ++i) {
    const std::string_view argument = withoutBrackets(engine::scriptArgument(c.arguments, i));
    const std::vector<std::string_view> choices = engine::scriptChoices(c, i + 1);
    std::string_view word;
    if (i + 1 == position)
      word = choice;
    else if (!choices.empty())
      word = choices.front();
    else if (auto s = samples.find(argument); s != samples.end())
      word = s->second;
    else
      ADD_FAILURE() << "no sample word for " << argument << " of " << c.name;
    line += " " + std::string(word);
  }
  return line;
}

std::string parseError(const std::string& script) { return parseScript(script).error; }

TEST(ScriptCommandTable, EachNameFindsItsOwnEntry) {
  for (const ScriptCommandInfo& c : scriptCommands) EXPECT_EQ(engine::findScriptCommand(c.name), &c) << c.name;
  EXPECT_EQ(engine::findScriptCommand(engine::scriptJoinWord), nullptr);
  EXPECT_EQ(engine::findScriptCommand("Click"), nullptr);
}

TEST(ScriptCommandTable, ArgumentsTextsGiveTheirCountsAndChoices) {
  struct Case {
    std::string_view arguments;
    int least;
    int most;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"NAME", 1, 1},
      {"SCENE [SECONDS]", 1, 2},
      {"TEXT... [SECONDS]", 1, -1},
      {"NAME [TEXT...]", 1, -1},
      {"NAME... VALUE", 2, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::scriptArity(c.arguments).least, c.least) << c.arguments;
    EXPECT_EQ(engine::scriptArity(c.arguments).most, c.most) << c.arguments;
  }
  const ScriptCommandInfo pointer{engine::ScriptOp::Pointer, "p", "down|up X [left|right]", true,
                                  ScriptRecording::Input};
  EXPECT_EQ(engine::scriptChoices(pointer, 1), (std::vector<std::string_view>{"down", "up"}));
  EXPECT_TRUE(engine::scriptChoices(pointer, 2).empty());
  EXPECT_EQ(engine::scriptChoices(pointer, 3), (std::vector<std::string_view>{"left", "right"}));
  EXPECT_TRUE(engine::scriptChoices(pointer, 4).empty());
  // Past a text of several words a position may be any of them.
  const ScriptCommandInfo spanning{engine::ScriptOp::Axis, "a", "NAME... on|off", true, ScriptRecording::Input};
  EXPECT_TRUE(engine::scriptChoices(spanning, 2).empty());
}

TEST(ScriptCommandTable, TheParserReadsEachCommandByItsEntry) {
  for (const ScriptCommandInfo& c : scriptCommands) {
    SCOPED_TRACE(std::string(c.name));
    const engine::ScriptArity arity = engine::scriptArity(c.arguments);
    for (bool withOptional : {false, true}) {
      const std::string line = sampleLine(c, withOptional);
      const ParsedScript s = parseScript(line);
      ASSERT_EQ(s.error, "") << line;
      EXPECT_EQ(s.commands.at(0).op, c.op) << line;
    }
    const std::string prefix = "script line 1: " + std::string(c.name) + ": ";
    if (arity.most >= 0) {
      EXPECT_EQ(parseError(sampleLine(c, true) + " 1").rfind(prefix + "takes ", 0), 0u) << "one argument too many";
    }
    if (arity.least > 0) {
      const std::string full = sampleLine(c, false);
      const std::string fewer = full.substr(0, full.rfind(' '));
      EXPECT_EQ(parseError(fewer).rfind(prefix, 0), 0u) << fewer;
    }
    for (int position = 1; position <= argumentCount(c); ++position) {
      const std::vector<std::string_view> choices = engine::scriptChoices(c, position);
      if (choices.empty()) continue;
      const bool optional = position > arity.least;
      for (std::string_view word : choices) {
        const std::string line = sampleLine(c, optional, position, word);
        EXPECT_EQ(parseError(line), "") << line;
      }
      const std::string wrong = sampleLine(c, optional, position, "sideways");
      EXPECT_NE(parseError(wrong), "") << wrong;
    }
    // Only input lines join one another's frame.
    const std::string line = sampleLine(c, false);
    EXPECT_EQ(parseError("key down A\nand " + line).empty(), c.input) << line;
    EXPECT_EQ(parseError(line + "\nand key down A").empty(), c.input) << line;
  }
}

/// A headless game on a scene with one widget that every sample line can act on, whose input
/// is recorded, run by a script.
struct TableRun {
  TableRun() {
    input.setRecorder(&recorder);
    SceneManager::registerScene("test", [] {
      GameObject widget = GameObject::create("Widget");
      widget.addComponent<Button>();
      widget.addComponent<Slider>();
      widget.addComponent<Label>().text = "hello";
    });
    runtime.start("test");
  }
  ~TableRun() { std::fclose(out); }

  /// The frames the script ran.
  std::int64_t run(const std::string& script) {
    const ParsedScript parsed = parseScript(script);
    EXPECT_EQ(parsed.error, "") << script;
    const std::int64_t before = Time::frameCount();
    ScriptRunner(runtime, input, ui, 0.02f, std::nullopt, out).run(parsed);
    return Time::frameCount() - before;
  }
  std::vector<ScriptCommand> recorded() {
    recorder.finish();
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    const ParsedScript parsed = parseScript(text);
    EXPECT_EQ(parsed.error, "") << text;
    return parsed.commands;
  }

  std::FILE* out = std::tmpfile();
  std::vector<std::string> lines;
  engine::InputRecorder recorder{[this](const std::string& l) { lines.push_back(l); }};
  engine::Runtime runtime;
  engine::InputState input;
  engine::UiSystem ui;
};

TEST(ScriptCommandTable, TheRunnerGivesAFrameToEachInputLineAndTheAndLinesAfterIt) {
  // The samples make every other command run no frame or several.
  for (const ScriptCommandInfo& c : scriptCommands) {
    const std::string line = sampleLine(c, true);
    EXPECT_EQ(TableRun().run(line) == 1, c.input) << line;
    if (!c.input) continue;
    EXPECT_EQ(TableRun().run(line + "\nand " + line), 1) << line;
    for (int position = 1; position <= argumentCount(c); ++position) {
      for (std::string_view word : engine::scriptChoices(c, position)) {
        const std::string chosen = sampleLine(c, position > engine::scriptArity(c.arguments).least, position, word);
        EXPECT_EQ(TableRun().run(chosen), 1) << chosen;
      }
    }
  }
}

TEST(ScriptCommandTable, ARecordingHoldsTheCommandsTheTableSaysItRecords) {
  // A recorded line after the command keeps a count of frames from running on into it.
  const std::string after = "\nscroll 1";
  for (const ScriptCommandInfo& c : scriptCommands) {
    const std::string line = sampleLine(c, true);
    TableRun game;
    game.run(line + after);
    const std::vector<ScriptCommand> recorded = game.recorded();
    const ScriptCommand given = parseScript(line).commands.at(0);
    bool held = false;
    for (const ScriptCommand& r : recorded) {
      const ScriptRecording how = engine::scriptCommand(r.op).recording;
      EXPECT_NE(how, ScriptRecording::None) << r.source;
      held = held || (r.op == c.op && r.numbers == given.numbers);
      if (c.recording == ScriptRecording::None) {
        EXPECT_TRUE(how == ScriptRecording::Timing || r.source == "scroll 1") << line << " left " << r.source;
      }
    }
    EXPECT_EQ(held, c.recording != ScriptRecording::None) << line;
  }
}

/// The entries of a libFuzzer dictionary: `"text"` or `name="text"` a line, with \\, \" and \xNN.
std::set<std::string> dictionaryEntries(const std::string& path) {
  std::set<std::string> entries;
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot read " << path;
  for (std::string line; std::getline(in, line);) {
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    if (line.empty() || line.front() == '#' || open == std::string::npos || close == open) continue;
    std::string entry;
    for (std::size_t i = open + 1; i < close; ++i) {
      if (line[i] == '\\' && line[i + 1] == 'x') {
        entry += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
        i += 3;
      } else if (line[i] == '\\') {
        entry += line[++i];
      } else {
        entry += line[i];
      }
    }
    entries.insert(entry);
  }
  return entries;
}

TEST(ScriptCommandTable, TheFuzzDictionaryHoldsEveryWordOfTheTable) {
  const std::set<std::string> entries = dictionaryEntries(CITYDRIFT_FUZZ_DICT_DIR "/script.dict");
  std::set<std::string> words{std::string(engine::scriptJoinWord)};
  for (const ScriptCommandInfo& c : scriptCommands) {
    words.emplace(c.name);
    for (int position = 1; position <= argumentCount(c); ++position) {
      for (std::string_view w : engine::scriptChoices(c, position)) words.emplace(w);
    }
  }
  std::string missing;
  for (const std::string& w : words) {
    if (!entries.contains(w)) missing += " " + w;
  }
  EXPECT_EQ(missing, "") << "fuzz/dict/script.dict lacks these words of the command table";
}

}  // namespace
}  // namespace cd::app
