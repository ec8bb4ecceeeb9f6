// Paths the player chose, with control bytes in them, in the program's messages: each
// message stays one line and shows the bytes escaped, so none reaches the terminal raw.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "program_runner.h"
#include "support/data_files.h"

namespace cd {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Runs the real program on paths that hold control bytes and compares what it prints with the same
// paths in escaped form. A table of odd names is crossed with a table of places: each place
// prepares the disk, returns the command's arguments and lists the whole error lines expected, and
// the parameterised test fills in the shown folder and compares. Two further tests cover damaged
// databases being moved aside and the question that save reset asks on standard output. In each
// round the raw name goes to the disk and the command line, and the shown name only into the
// expected text.
struct OddBytes {
  const char* name;
  std::string raw;
  std::string shown;
  bool inAScriptWord;  // a script's quoted words never hold a line break
};

// The last entry adds its "b" separately, because a hex escape takes every hex digit after it and
// would swallow the letter. Tab and carriage return are expected in hex too, as \x09 and \x0D.
const std::vector<OddBytes> oddBytes = {
    {"newline", "a\nb", "a\\x0Ab", false},
    {"escape", "a\x1b[2Jb", "a\\x1B[2Jb", true},
    {"other control bytes", std::string("a\x01\t\r\x7f", 5) + "b", "a\\x01\\x09\\x0D\\x7Fb", true},
};

/// In single quotes for the shell, which takes every byte in them as it is.
std::string quoted(const std::string& text) {
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
  // opens them again: it's becomes 'it'\''s'.
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool hasRawControlByte(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    // A newline passes here because it ends each message; one leaking from a path is caught by
    // comparing or counting lines. The unsigned value keeps UTF-8 bytes from turning negative
    // where char is signed and counting as below 0x20.
    return (c < 0x20 && c != '\n') || c == 0x7F;
  });
}

/// Where an odd path goes. setUp gets the odd folder (not yet made) and returns the
/// command's arguments; each expected line is one whole line of standard error, with
/// {dir} standing for the odd folder as it is shown.
struct Place {
  const char* name;
  std::function<std::string(const fs::path& odd)> setUp;
  std::vector<std::string> errLines;
  // True where the path travels inside a quoted script word; the newline entry is then skipped.
  bool scriptWord = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Place.
void PrintTo(const Place& place, std::ostream* out) { *out << place.name; }

// The 4096 bytes lack SQLite's file header, so the file exists but is refused as a database.
// Creates the odd folder as well.
void damage(const fs::path& folder, const char* fileName) {
  fs::create_directories(folder);
  test::writeBytes(folder / fileName, std::string(4096, 'Z'));
}

const std::string notADatabase = "file is not a database";

std::vector<Place> places() {
  return {
      {"data folder without a save store",
       [](const fs::path& odd) { return "save show --data-dir " + quoted(odd); },
       {"citydrift: no save store in \"{dir}\""}},
      {"data folder without a leaderboard",
       [](const fs::path& odd) { return "leaderboard --data-dir " + quoted(odd); },
       {"citydrift: no leaderboard in \"{dir}\""}},
      {"damaged save store in the data folder",
       [](const fs::path& odd) {
         damage(odd, "settings.sqlite");
         return "save show --data-dir " + quoted(odd);
       },
       {"citydrift: cannot read the save store \"{dir}/settings.sqlite\": " + notADatabase}},
      {"damaged leaderboard in the data folder",
       [](const fs::path& odd) {
         damage(odd, "services.sqlite");
         return "leaderboard --data-dir " + quoted(odd);
       },
       {"citydrift: cannot read the leaderboard \"{dir}/services.sqlite\": " + notADatabase}},
      {"data folder that cannot be made",
       [](const fs::path& odd) {
         // A plain file takes the odd name, so making "data" beneath it fails with "Not a
         // directory".
         test::writeBytes(odd, "a file, not a folder");
         return "--headless --frames 1 --data-dir " + quoted((odd / "data").string());
       },
       {"warning: cannot create the data folder {dir}/data (Not a directory); game-services reports are kept in "
        "memory only",
        "warning: cannot create the settings folder {dir}/data (Not a directory); settings are kept in memory only"}},
      {"missing script",
       [](const fs::path& odd) { return "--headless --script " + quoted((odd / "s").string()); },
       {"citydrift: cannot read the script \"{dir}/s\": No such file or directory"}},
      {"script's screenshot",
       [](const fs::path& odd) {
         // The script and the data folder sit beside the odd folder under plain names, so only the
         // screenshot's path carries control bytes.
         const fs::path script = odd.parent_path() / "shot.txt";
         test::writeBytes(script, "screenshot \"" + (odd / "shot.png").string() + "\"\n");
         return "--headless --script " + script.string() + " --data-dir " + (odd.parent_path() / "data").string();
       },
       {"warning: screenshot {dir}/shot.png not written: a headless run renders no frames"},
       true},
      {"events file in a missing folder",
       [](const fs::path& odd) { return "--headless --frames 1 --events " + quoted((odd / "e").string()); },
       {"citydrift: cannot write the event stream to \"{dir}/e\": No such file or directory"}},
      {"recording in a missing folder",
       [](const fs::path& odd) { return "--headless --frames 1 --record " + quoted((odd / "r").string()); },
       {"citydrift: cannot write the recording to \"{dir}/r\": No such file or directory"}},
  };
}

std::string shownLine(std::string line, const std::string& dir) {
  // The search resumes after the inserted text, so a folder name that itself held the marker could
  // not cause an endless loop.
  for (std::size_t at = line.find("{dir}"); at != std::string::npos; at = line.find("{dir}", at + dir.size())) {
    line.replace(at, 5, dir);
  }
  return line;
}

class EscapedPathsTest : public ::testing::TestWithParam<Place> {};

TEST_P(EscapedPathsTest, EachMessageIsOneLineWithItsControlBytesEscaped) {
  const Place& place = GetParam();
  for (const OddBytes& odd : oddBytes) {
    if (place.scriptWord && !odd.inAScriptWord) continue;
    SCOPED_TRACE(odd.name);
    const fs::path base = test::freshTestFolder("escaped-paths");
    const std::string arguments = place.setUp(base / odd.raw);

    const auto r = test::runProgramApart(arguments);

    EXPECT_FALSE(hasRawControlByte(r.err)) << r.err;
    EXPECT_FALSE(hasRawControlByte(r.out)) << r.out;
    std::vector<std::string> lines;
    std::size_t start = 0;
    // start ends one past the last newline, so text without a final line end leaves it short of
    // the size: "x\ny" gives one line and start 2 of 3.
    for (std::size_t end; (end = r.err.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(r.err.substr(start, end - start));
    }
    EXPECT_EQ(start, r.err.size()) << "the last message has no line end";
    std::vector<std::string> expected;
    for (const std::string& line : place.errLines) expected.push_back(shownLine(line, (base / odd.shown).string()));
    // Sorting leaves the order of the messages open, while a missing, extra or repeated line still
    // fails.
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
  }
}

/// The place's name in letters and digits, as a test name must be.
std::string placeName(const ::testing::TestParamInfo<Place>& place) {
  std::string name;
  for (const char* c = place.param.name; *c != '\0'; ++c) {
    // "script's screenshot" becomes "scriptsscreenshot"; two places differing only in spaces or
    // punctuation would get the same test name, which GoogleTest rejects.
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Places, EscapedPathsTest, ::testing::ValuesIn(places()), placeName);

TEST(EscapedPaths, DamagedFilesMovedAsideAreNamedEscapedBothWhereTheyWereAndWhereTheyWent) {
  for (const OddBytes& odd : oddBytes) {
    SCOPED_TRACE(odd.name);
    const fs::path base = test::freshTestFolder("escaped-paths");
    damage(base / odd.raw, "settings.sqlite");
    damage(base / odd.raw, "services.sqlite");

    const auto r = test::runProgramApart("--headless --frames 1 --data-dir " + quoted((base / odd.raw).string()));

    EXPECT_FALSE(hasRawControlByte(r.err)) << r.err;
    // One line for each damaged file; a raw newline from either path would raise the count.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    const std::string shown = (base / odd.shown).string();
    for (const char* file : {"settings.sqlite", "services.sqlite"}) {
      // Matched as a substring because the text after ".damaged-" is left open.
      EXPECT_THAT(r.err, HasSubstr(" " + shown + "/" + file + " is damaged (" + notADatabase + "); moved it to " +
                                   shown + "/" + file + ".damaged-"));
    }
  }
}

TEST(EscapedPaths, SaveResetAsksAboutTheFolderInOneLine) {
  for (const OddBytes& odd : oddBytes) {
    SCOPED_TRACE(odd.name);
    const fs::path base = test::freshTestFolder("escaped-paths");
    const fs::path folder = base / odd.raw;
    // A short run creates the data folder first, so that the reset has a folder to ask about.
    ASSERT_EQ(test::runProgramApart("--headless --frames 1 --data-dir " + quoted(folder.string())).exitCode, 0);
    test::writeBytes(base / "answer", "n\n");

    const auto r =
        test::runProgramApart("save reset --data-dir " + quoted(folder.string()) + " < " + (base / "answer").string());

    // The answer comes from a file and is not echoed, so the outcome follows the prompt on the
    // same line.
    EXPECT_EQ(r.out, "Delete every saved entry in \"" + (base / odd.shown).string() + "\"? [y/N] nothing deleted\n");
    EXPECT_EQ(r.err, "");
  }
}

}  // namespace
}  // namespace cd
