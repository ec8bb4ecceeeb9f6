#pragma once
// One of the service's programs run by a test: a child in a process group of its own (so the
// replays a verifier starts go with it), its standard error in a log file, killed and reaped
// when the test lets go of it, however the test ended.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace cd::server::test {

class ServiceProcess {
 public:
  ServiceProcess(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& log)
      : log_(log) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      setpgid(0, 0);
      // A test process that dies without its teardown takes the program with it.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      dup2(out[1], STDOUT_FILENO);
      const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (err >= 0) dup2(err, STDERR_FILENO);
      // Nothing of the test's own (its database connections) goes with the program.
      closefrom(3);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
    if (child < 0) return;
    setpgid(child, child);
    pid_ = child;
  }
  ~ServiceProcess() {
    kill();
    if (out_ >= 0) close(out_);
  }
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  pid_t pid() const { return pid_; }
  const std::filesystem::path& log() const { return log_; }

  /// The first line the program writes on its standard output, without its newline; empty
  /// when none comes within `wait`.
  std::string firstLine(std::chrono::milliseconds wait = std::chrono::seconds(20)) {
    std::string line;
    const auto until = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < until) {
      pollfd end{out_, POLLIN, 0};
      if (poll(&end, 1, 100) <= 0) continue;
      char c = 0;
      if (read(out_, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return {};
  }

  /// Sends `signal` to the program alone and waits for it; its exit code, or -1 when a
  /// signal ended it. The group is killed after all the same.
  int stop(int signal = SIGTERM) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    killpg(pid_, SIGKILL);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  /// kill -9 of the program and everything it started.
  void kill() {
    if (pid_ <= 0) return;
    killpg(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  std::filesystem::path log_;
  pid_t pid_ = -1;
  int out_ = -1;
};

}  // namespace cd::server::test
