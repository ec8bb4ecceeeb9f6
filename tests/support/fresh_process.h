#pragma once
// Runs a test body in a forked child. The ad wrapper's state lives for the whole process
// and is never reset, so every case that starts the wrapper needs a process of its own.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <system_error>

namespace cd::test {

namespace detail {

/// Collects the child's failures, to be sent to the parent.
class FailureCollector : public ::testing::EmptyTestEventListener {
 public:
  explicit FailureCollector(std::string& out) : out_(out) {}
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed()) return;
    out_ += std::string(result.file_name() ? result.file_name() : "?") + ":" + std::to_string(result.line_number()) +
            ": " + result.summary() + "\n";
  }

 private:
  std::string& out_;
};

inline bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace detail

/// Runs body in a child process and returns the text it returned. Failures inside the
/// child are reported as failures of the calling test.
inline std::string outputOfFreshProcess(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {};
  }
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return {};
  }
  if (pid == 0) {
    ::close(fds[0]);
    std::string failures;
    ::testing::UnitTest::GetInstance()->listeners().Append(new detail::FailureCollector(failures));
    const std::string result = body();
    const std::string header = std::to_string(failures.size()) + "\n";
    const bool sent = detail::writeAll(fds[1], header + failures + result);
    std::fflush(nullptr);
    ::_exit(sent ? 0 : 3);
  }
  ::close(fds[1]);
  std::string received;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    received.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the child process did not finish cleanly (status " << status << ")";
    return {};
  }
  const std::size_t newline = received.find('\n');
  if (newline == std::string::npos) {
    ADD_FAILURE() << "the child process sent no result";
    return {};
  }
  std::size_t failureLength = 0;
  const auto parsed = std::from_chars(received.data(), received.data() + newline, failureLength);
  if (parsed.ec != std::errc() || newline + 1 + failureLength > received.size()) {
    ADD_FAILURE() << "the child process sent a garbled result";
    return {};
  }
  const std::string failures = received.substr(newline + 1, failureLength);
  if (!failures.empty()) ADD_FAILURE() << "in the child process:\n" << failures;
  return received.substr(newline + 1 + failureLength);
}

/// For bodies that only check.
inline void inFreshProcess(const std::function<void()>& body) {
  outputOfFreshProcess([&body] {
    body();
    return std::string();
  });
}

}  // namespace cd::test
