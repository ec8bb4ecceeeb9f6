#pragma once
// Runs the real citydrift program for end-to-end tests.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace cd::test {

struct ProgramResult {
  int exitCode = -1;
  std::string out;  ///< standard output, and standard error too unless it is kept apart
  std::string err;  ///< standard error, when it is kept apart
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

/// Runs the program (or a copy of it) like runProgram, with standard error kept apart from
/// standard output.
inline ProgramResult runProgramApart(const std::string& arguments,
                                     const std::filesystem::path& program = CITYDRIFT_BINARY) {
  const std::string command = program.string() + " " + arguments;
  ProgramResult r;
  int out[2];
  int err[2];
  if (pipe(out) != 0) return r;
  if (pipe(err) != 0) return r;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return r;
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  // Both pipes are drained together: a program that fills one while we wait on the other would stall.
  pollfd ends[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&r.out, &r.err};
  for (int open = 2; open > 0;) {
    if (poll(ends, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(ends[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(ends[i].fd);
        ends[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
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
