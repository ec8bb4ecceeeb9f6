#pragma once
// Runs the real citydrift program for end-to-end tests.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace cd::test {

struct ProgramResult {
  int exitCode = -1;
  std::string out;  ///< standard output and standard error together
};

/// Runs the program with arguments (a shell line made only of the tests' own literals).
inline ProgramResult runProgram(const std::string& arguments) {
  const std::string command = std::string(CITYDRIFT_BINARY) + " " + arguments + " 2>&1";
  ProgramResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) r.out.append(buffer, n);
  const int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

/// An empty folder of the current test's own under the build's test folder.
inline std::filesystem::path freshTestFolder(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path dir = std::filesystem::path(CITYDRIFT_TEST_TMP) / (prefix + "-" + info->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace cd::test
