// The WAV --sound-out writes: a header whose sizes match what was written, and failures said
// in one line.

#include "app/sound_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "program_runner.h"
#include "sound_samples.h"

namespace cd::test {
namespace {

// Each file is read back with readWav, which sets `problem` when the sizes in the header disagree
// with the file's length.
TEST(SoundFile, TheHeaderHoldsTheSizesOfWhatWasWritten) {
  const auto dir = freshTestFolder("sound_file");
  struct Case {
    const char* name;
    std::vector<std::vector<std::int16_t>> writes;
    std::vector<float> expectedMono;
  };
  // Samples are interleaved left and right, and readWav averages each pair: -256 and 0 give -128 /
  // 32768. The empty write in the middle must add no frame, and a file with no writes at all must
  // still have a valid header.
  const Case cases[] = {
      {"empty.wav", {}, {}},
      // Full scale both ways and a sign that only the high byte carries.
      {"frames.wav", {{32767, 32767, -32768, -32768}, {}, {-256, 0}}, {32767.0f / 32768.0f, -1.0f, -128.0f / 32768.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto file = app::SoundFile::open((dir / c.name).string(), 22050, error);
    ASSERT_NE(file, nullptr) << error;
    for (const auto& frames : c.writes) file->write(frames);
    ASSERT_TRUE(file->finish(error)) << error;
    const SoundSamples s = readWav(dir / c.name);
    // Checked first, because the other fields mean little when the file was refused.
    ASSERT_EQ(s.problem, "");
    EXPECT_EQ(s.sampleRate, 22050);
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.mono, c.expectedMono);
  }
}

TEST(SoundFile, AFileThatCannotBeWrittenIsSaidInOneLine) {
  const auto dir = freshTestFolder("sound_file");
  std::string error;
  EXPECT_EQ(app::SoundFile::open((dir / "missing" / "run.wav").string(), 44100, error), nullptr);
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_NE(error.find("cannot write the sound to \""), std::string::npos) << error;

  // A full disk shows only as the data goes out.
  auto full = app::SoundFile::open("/dev/full", 44100, error);
  ASSERT_NE(full, nullptr);
  // 65536 samples are 131072 bytes. Opening /dev/full works and only writing to it fails, so the
  // error is expected from finish.
  full->write(std::vector<std::int16_t>(1 << 16, 1));
  EXPECT_FALSE(full->finish(error));
  EXPECT_EQ(error, "cannot write the sound to \"/dev/full\": No space left on device");
}

// The data folder must not exist afterwards, so the sound file has to be opened before anything is
// stored.
TEST(SoundFile, ARunWhoseSoundCannotBeWrittenStopsBeforeItStarts) {
  const auto dir = freshTestFolder("sound_file");
  const ProgramResult r = runProgramApart("--headless --frames 1 --data-dir " + (dir / "data").string() +
                                          " --sound-out " + (dir / "missing" / "run.wav").string());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err.rfind("citydrift: cannot write the sound to ", 0), 0u) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "data"));
}

}  // namespace
}  // namespace cd::test
