/*
 * Inflates compressed recordings and checks that the result is either the whole recording or a
 * refusal with its reason, within limits on the size before and after inflating. It also checks
 * the digest that names an upload.
 */
#include "server/recording_upload.h"

#include <gtest/gtest.h>

#include <string>

#include "support/deflated.h"

namespace cd::server {
namespace {

using test::deflated;

TEST(RecordingUpload, InflatesWhatWasDeflated) {
  const std::string recording = "# citydrift race recording\n# format 1\naxis Vertical 1\nframes 3600\n";
  // Starts at a failure, so the check for None below proves that a success resets it.
  UploadProblem problem = UploadProblem::Malformed;
  const auto back = inflateRecording(deflated(recording), problem);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, recording);
  EXPECT_EQ(problem, UploadProblem::None);
}

TEST(RecordingUpload, IsBoundedBeforeAndAfterInflatingAndWholeOrRefused) {
  const UploadLimits limits{.compressedBytes = 64 * 1024, .recordingBytes = 1u << 20};
  struct Case {
    const char* what;
    std::string upload;
    UploadProblem problem;
  };
  // A valid stream that the cases below cut in half or extend by one byte.
  const std::string good = deflated(std::string(1000, 'a'));
  const Case cases[] = {
      {"larger than an upload may be", std::string(64 * 1024 + 1, 'x'), UploadProblem::TooLarge},
      // 48 MiB of zeros deflate to under 64 KiB: inflating stops at the limit.
      {"a bomb", deflated(std::string(48u << 20, '\0')), UploadProblem::TooLarge},
      {"not compressed", "frames 10\n", UploadProblem::Malformed},
      {"cut short", good.substr(0, good.size() / 2), UploadProblem::Malformed},
      {"with bytes after its end", good + "x", UploadProblem::Malformed},
      {"empty", "", UploadProblem::Malformed},
  };
  for (const Case& c : cases) {
    // Starts at None, so the reason compared below must come from the call.
    UploadProblem problem = UploadProblem::None;
    EXPECT_FALSE(inflateRecording(c.upload, problem, limits)) << c.what;
    EXPECT_EQ(problem, c.problem) << c.what << " (" << c.upload.size() << " bytes)";
  }
}

TEST(RecordingUpload, NamesAnUploadByItsSha256) {
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
}  // namespace cd::server
