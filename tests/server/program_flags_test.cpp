/*
 * Parses command lines given as lists of strings and reads the values back as numbers, text and
 * listen addresses. Parsing checks only the shape and the names of the flags; ranges and missing
 * values are judged when a flag is read. Failures come back as an empty result with a one-line
 * message in error.
 */
#include "server/program_flags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cd::server {
namespace {

const std::vector<std::string> names = {"listen", "threads", "database"};

TEST(ProgramFlags, TakesEachKnownFlagWithItsValueEitherWay) {
  std::string error;
  // Covers both forms, the value as the next argument and the value after an equals sign.
  const auto flags =
      parseFlags({"--listen", "127.0.0.1:0", "--threads=4", "--database=host=/tmp/x dbname=d"}, names, error);
  ASSERT_TRUE(flags) << error;
  EXPECT_EQ(flags->values.at("listen"), "127.0.0.1:0");
  EXPECT_EQ(flags->values.at("threads"), "4");
  EXPECT_EQ(flags->values.at("database"), "host=/tmp/x dbname=d") << "only the first = splits";
  EXPECT_EQ(wholeFlag(*flags, "threads", 8, 1, 256, error), 4);
  // A flag that was not given yields the fallback, 8, and no error.
  EXPECT_EQ(wholeFlag(*flags, "absent", 8, 1, 256, error), 8);
  EXPECT_TRUE(parseFlags({"--help"}, names, error)->help);
}

TEST(ProgramFlags, RefusesInOneLine) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // In the last case the escape character comes back as a question mark, so an argument cannot
  // send control codes to the terminal through the message.
  const Case cases[] = {
      {{"--port", "1"}, "unknown flag \"--port\" (see --help)"},
      {{"extra"}, "unexpected argument \"extra\" (see --help)"},
      {{"--threads", "2", "--threads", "3"}, "--threads is given twice"},
      {{"--threads"}, "--threads needs a value"},
      {{"--b\x1b[2Jad"}, "unknown flag \"--b?[2Jad\" (see --help)"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseFlags(c.args, names, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(ProgramFlags, NumbersOutsideTheirRangeAreRefused) {
  for (const char* value : {"0", "257", "-1", "4x", "", "99999999999999999999"}) {
    std::string error;
    const auto flags = parseFlags({std::string("--threads=") + value}, names, error);
    // Parsing succeeds even for these values; it is wholeFlag that refuses them.
    ASSERT_TRUE(flags) << error;
    EXPECT_FALSE(wholeFlag(*flags, "threads", 8, 1, 256, error)) << value;
    EXPECT_EQ(error.rfind("--threads needs a whole number from 1 to 256, not \"", 0), 0u) << error;
  }
}

TEST(ProgramFlags, ATextFlagFallsBackOnItsEnvironmentVariable) {
  std::string error;
  const auto none = parseFlags({}, names, error);
  // The environment belongs to the whole process, so the variable is removed again below, which
  // also sets up the case with neither source.
  setenv("CITYDRIFT_FLAGS_TEST", "from-env", 1);
  EXPECT_EQ(textFlag(*none, "database", "CITYDRIFT_FLAGS_TEST", error), "from-env");
  const auto given = parseFlags({"--database", "given"}, names, error);
  // A flag on the command line wins over the variable.
  EXPECT_EQ(textFlag(*given, "database", "CITYDRIFT_FLAGS_TEST", error), "given");
  unsetenv("CITYDRIFT_FLAGS_TEST");
  EXPECT_FALSE(textFlag(*none, "database", "CITYDRIFT_FLAGS_TEST", error));
  EXPECT_EQ(error, "--database is needed (or CITYDRIFT_FLAGS_TEST set)");
  const auto empty = parseFlags({"--database="}, names, error);
  // An empty value counts as missing, and a null name means there is no variable to fall back on.
  EXPECT_FALSE(textFlag(*empty, "database", nullptr, error));
}

TEST(ProgramFlags, AListenAddressIsHostAndPort) {
  std::string error;
  const auto any = parseListen("127.0.0.1:0", error);
  ASSERT_TRUE(any) << error;
  EXPECT_EQ(any->host, "127.0.0.1");
  EXPECT_EQ(any->port, 0);
  EXPECT_EQ(parseListen("localhost:8080", error)->port, 8080);
  // 65536 is one more than a 16-bit port can hold, and the last case ends in the letter o.
  for (const char* bad : {"127.0.0.1", ":80", "host:", "host:65536", "host:-1", "host:8o"}) {
    EXPECT_FALSE(parseListen(bad, error)) << bad;
    EXPECT_NE(error.find("--listen needs HOST:PORT"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace cd::server
