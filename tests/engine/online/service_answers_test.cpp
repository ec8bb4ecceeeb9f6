/*
 * Feeds literal JSON to the readers of the online service's answers and fixed bytes to the upload
 * encoders, and compares the results. The readers share one shape: a body and an error string go
 * in, and a refused body gives back an empty result. Good ids are spliced into raw string
 * literals, so a body can differ from a good one by a single fault.
 */
#include "engine/online/service_answers.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/online/upload_encoding.h"

namespace cd::engine {
namespace {

// Lower case and 32 long, as a good id must be.
const std::string run(32, 'c');
const std::string player(32, 'a');

TEST(ServiceAnswers, ATicketIsTakenOnlyWhole) {
  std::string error;
  const auto good = readTicket(R"({"run":")" + run + R"(","seed":9007199254740991,"expires":1.7e9})", error);
  ASSERT_TRUE(good) << error;
  // This is 2^53 - 1, the largest seed taken; the bad bodies below try the next number up.
  EXPECT_EQ(good->seed, 9007199254740991u);
  const char* bad[] = {
      R"({"run":"CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC","seed":1,"expires":1})",  // upper case is no id
      R"({"run":"../../../../etc/passwd/xxxxxxxxxx","seed":1,"expires":1})",
      R"({"seed":1,"expires":1})",
      R"({"run":"RUN","seed":9007199254740992,"expires":1})",  // 2^53
      R"({"run":"RUN","seed":-1,"expires":1})",
      R"({"run":"RUN","seed":1.5,"expires":1})",
      R"({"run":"RUN","seed":"1","expires":1})",
      R"({"run":"RUN","seed":1})",
      R"({"run":"RUN","seed":1,"expires":"soon"})",
      "null",
      "",
  };
  for (std::string body : bad) {
    // RUN stands for a good id, so these bodies are refused for their seed or expiry and not for
    // their run.
    if (const auto at = body.find("RUN"); at != std::string::npos) body.replace(at, 3, run);
    EXPECT_FALSE(readTicket(body, error)) << body;
    EXPECT_FALSE(error.empty());
  }
}

TEST(ServiceAnswers, ABoardsNamesAreMadePrintableAndABadEntrySpoilsTheBoard) {
  std::string error;
  // Left open after the car, so that each use can add its own name and closing brace.
  const std::string entry = R"({"rank":1,"player":")" + player + R"(","score":900,"run":")" + run + R"(","car":3,)";
  const auto board = readBoard(R"({"board":"all","rank":4,"entries":[)" + entry +
                                   R"("name":"\u001b[2Jevil\nname that goes on"},)" + entry + R"("name":""}]})",
                               10, error);
  ASSERT_TRUE(board) << error;
  EXPECT_EQ(board->rank, 4);
  ASSERT_EQ(board->entries.size(), 2u);
  // The escape character and the newline are dropped first, then the rest is cut to 16 characters.
  EXPECT_EQ(board->entries[0].name, "[2Jevilname that");
  EXPECT_EQ(board->entries[1].name, "Driver aaaaaa");
  // More entries than the limit are cut off, not refused: two entries with a limit of 1 give one.
  EXPECT_EQ(
      readBoard(R"({"entries":[)" + entry + R"("name":"a"},)" + entry + R"("name":"b"}]})", 1, error)->entries.size(),
      1u);
  EXPECT_FALSE(readBoard(R"({"entries":[{"rank":1,"player":")" + player + R"(","score":"lots","car":0}]})", 10, error));
  EXPECT_FALSE(readBoard(R"({"entries":[{"rank":1,"player":")" + player + R"(","score":1,"car":6}]})", 10, error));
  EXPECT_FALSE(readBoard(R"({"entries":{}})", 10, error));
  // A null rank and an empty list still make a board.
  EXPECT_TRUE(readBoard(R"({"rank":null,"entries":[]})", 10, error));
}

TEST(ServiceAnswers, ARunsStatusIsOneOfTheThreeTheServiceGives) {
  std::string error;
  EXPECT_EQ(readRunStatus(R"({"status":"accepted"})", error)->state, RunState::Accepted);
  // The bell character in the reason is dropped like those in names.
  const auto rejected = readRunStatus(R"({"status":"rejected","reason":"the hash\u0007 differs"})", error);
  EXPECT_EQ(rejected->reason, "the hash differs");
  // RunState has a Queued value too, but it is no answer the service may give.
  for (const char* bad : {R"({"status":"queued"})", R"({"status":"done"})", R"({"status":1})", "{}"}) {
    EXPECT_FALSE(readRunStatus(bad, error)) << bad;
  }
}

TEST(ServiceAnswers, PlayerNamesAsTheServiceTakesThem) {
  // The longest good name has 16 characters; the bad ones include one of 17 and one with a letter
  // outside ASCII.
  for (const char* good : {"A", "Ace Drifter", "sixteen letters!", "~!@#$%^&*()_+"})
    EXPECT_TRUE(isPlayerName(good)) << good;
  for (const char* bad : {"", " a", "a ", "seventeen letters", "tab\tname", "caf\xc3\xa9"}) {
    EXPECT_FALSE(isPlayerName(bad)) << bad;
  }
}

TEST(UploadEncoding, KnownAnswers) {
  EXPECT_EQ(base64(""), "");
  EXPECT_EQ(base64("f"), "Zg==");
  EXPECT_EQ(base64("fo"), "Zm8=");
  EXPECT_EQ(base64("foo"), "Zm9v");
  EXPECT_EQ(base64("foob"), "Zm9vYg==");
  // The length is given because the zero byte would otherwise end the string.
  EXPECT_EQ(base64(std::string("\xff\xfe\x00", 3)), "//4A");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Even empty input gives a stream, and 0x78 is the usual first byte of a zlib header.
  EXPECT_EQ(deflated("")->substr(0, 1), "\x78");
}

}  // namespace
}  // namespace cd::engine
