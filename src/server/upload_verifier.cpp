/*
 * Judges a race by replaying its recording in a child process and comparing the outcome with the
 * claim. verifyUpload first finds the build's program and checks the recording's header, which is
 * cheap, then writes the recording into a temporary folder and has replay run the program there
 * under resource limits. The program answers through its standard output, exit code and ghost
 * file. All of these must be read before the folder object goes, since its destructor deletes the
 * files.
 */
#include "server/upload_verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace cd::server {

namespace {

/// The value of the recording's "# NAME VALUE" header line, if it has one.
std::optional<std::string> headerField(const std::string& recording, const std::string& name) {
  // The scan stops at the first line that does not start with "# ", so text further down cannot
  // pass for a header field. With name "seed", the line "# seed 42" gives "42"; the first match
  // wins.
  std::istringstream lines(recording);
  const std::string prefix = "# " + name + " ";
  for (std::string line; std::getline(lines, line) && line.rfind("# ", 0) == 0;) {
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  }
  return std::nullopt;
}

Verdict rejected(std::string reason, nlohmann::json result = {}) {
  return {Verdict::Kind::Rejected, std::move(reason), std::move(result), {}};
}

/// A folder of the replay's own, removed when it goes.
class ThrowAway {
 public:
  ThrowAway() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "citydrift-verifier.XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's in place, hence the mutable string. On
    // failure path_ stays empty, which verifyUpload tests before it uses the folder.
    if (!ec && mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ThrowAway() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the same folder a second time, perhaps while the other still needs it.
  ThrowAway(const ThrowAway&) = delete;
  ThrowAway& operator=(const ThrowAway&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct Replayed {
  // True for a nonzero exit code too: the caller judges the code separately.
  bool ran = false;  // the program started and ended by itself
  int exitCode = -1;
  std::string out;
  std::string why;  // when it did not run or end
};

Replayed replay(const std::filesystem::path& program, const std::filesystem::path& folder,
                const std::filesystem::path& file, const std::filesystem::path& ghost, const ReplayLimits& limits) {
  Replayed r;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    r.why = std::string("no pipe: ") + std::strerror(errno);
    return r;
  }
  const pid_t child = fork();
  if (child < 0) {
    r.why = std::string("cannot start the replay: ") + std::strerror(errno);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return r;
  }
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    // _exit leaves at once, without running the exit handlers or flushing the stdio buffers the
    // child inherited from the verifier.
    if (chdir(folder.c_str()) != 0) _exit(126);
    // A verifier that waits for its stop signals in a thread of its own has them blocked; the replay must not.
    sigset_t none;
    // The signal mask is kept across exec, so it has to be emptied before the program starts.
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const auto limit = [](int resource, rlim_t value) {
      // Soft and hard limit get the same value. Limits are kept across exec, so those set here
      // bind the game program.
      const rlimit l{value, value};
      setrlimit(resource, &l);
    };
    limit(RLIMIT_CPU, static_cast<rlim_t>(limits.cpuSeconds));
    if (limits.memoryBytes > 0) limit(RLIMIT_AS, static_cast<rlim_t>(limits.memoryBytes));
    limit(RLIMIT_FSIZE, static_cast<rlim_t>(limits.fileBytes));
    limit(RLIMIT_NOFILE, static_cast<rlim_t>(limits.openFiles));
    limit(RLIMIT_CORE, 0);
    // Whatever the replay makes goes into its own folder: nothing of the user's or the host's.
    setenv("TMPDIR", folder.c_str(), 1);
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(program.c_str(), program.c_str(), "verify", file.c_str(), "--ghost-out", ghost.c_str(),
          static_cast<char*>(nullptr));
    // Reached only when execl fails, as it does not return on success.
    _exit(127);
  }
  // The parent must drop its own write end: while it is open, read would never report the end of
  // the output, even after the child has gone.
  close(pipeEnds[1]);
  // The steady clock keeps the deadline unmoved when the system's time is changed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.wallSeconds);
  bool stopped = false;
  pollfd end{pipeEnds[0], POLLIN, 0};
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(child, SIGKILL);
      stopped = true;
      break;
    }
    // A timeout or an interrupted poll goes back to the top, where the time left is worked out
    // anew and the deadline is enforced.
    if (poll(&end, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    // Output past the limit is still read but dropped, so that the child does not block on a full
    // pipe. The size is tested before appending, so what is kept may pass outputBytes by almost
    // one buffer.
    if (r.out.size() < limits.outputBytes) r.out.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeEnds[0]);
  int status = 0;
  // Reaps the child after a kill as well, so that no zombie is left behind.
  waitpid(child, &status, 0);
  // Tested before the signal, because a replay killed at the deadline would otherwise be reported
  // as ended by signal 9.
  if (stopped) {
    r.why = "the replay ran past " + std::to_string(limits.wallSeconds) + " s and was stopped";
  } else if (WIFSIGNALED(status)) {
    r.why = std::string("the replay was ended by signal ") + std::to_string(WTERMSIG(status)) +
            (WTERMSIG(status) == SIGXCPU ? " (its CPU time ran out)" : "");
  } else {
    r.ran = true;
    r.exitCode = WEXITSTATUS(status);
  }
  return r;
}

}  // namespace

std::string buildFolderName(const std::string& buildId) {
  std::string name = buildId;
  // With '/' replaced, the name stays a single path component: "v1/2 b" becomes "v1_2_b".
  for (char& c : name) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    if (!plain) c = '_';
  }
  // "." and ".." would name the builds folder or its parent.
  if (name.find_first_not_of('.') == std::string::npos) name = "_" + name;
  return name;
}

Verdict verifyUpload(const std::filesystem::path& builds, const std::string& buildId, const std::string& recording,
                     const nlohmann::json& claim, std::uint64_t ticketSeed, const ReplayLimits& limits) {
  const std::filesystem::path program = builds / buildFolderName(buildId) / "citydrift";
  std::error_code ec;
  if (buildId.empty() || !std::filesystem::is_regular_file(program, ec)) {
    return {Verdict::Kind::UnknownBuild,
            "build \"" + buildFolderName(buildId) + "\" is not one the service replays",
            {},
            {}};
  }
  // A recording without the header line gives nullopt, which equals no string, so a missing field
  // is refused like a wrong one. The same holds for the seed below.
  if (headerField(recording, "build") != buildId)
    return rejected("the recording is of another build than the upload says");
  if (headerField(recording, "seed") != std::to_string(ticketSeed))
    return rejected("the recording's seed is not its ticket's");
  const ThrowAway folder;
  if (folder.path().empty()) return rejected("no folder to replay in");
  const std::filesystem::path file = folder.path() / "race.rec";
  {
    // The stream lives in a block of its own, so that it is closed and its buffer written out
    // before the replay opens the file.
    std::ofstream out(file, std::ios::binary);
    out << recording;
    if (!out) return rejected("cannot write the recording to replay it");
  }
  const std::filesystem::path ghostFile = folder.path() / "race.ghost";
  const Replayed r = replay(program, folder.path(), file, ghostFile, limits);
  if (!r.ran) return rejected(r.why);
  if (r.exitCode != 0)
    return rejected("the replay refused the recording (exit code " + std::to_string(r.exitCode) + ")");
  // Parsing with exceptions off turns malformed output into a discarded value, which is not an
  // object and so fails the next test.
  nlohmann::json result = nlohmann::json::parse(r.out, nullptr, false);
  if (!result.is_object() || result.value("event", "") != "race") return rejected("the replay said no result");
  for (const char* field : {"score", "coins", "frames", "seed", "car", "hash"}) {
    // The contains test must come first: looking up a missing key in a const json object is
    // undefined.
    if (!claim.contains(field) || claim[field] != result[field]) {
      return rejected(std::string("the replay's ") + field + " is not the claim's", result);
    }
  }
  // When the replay left no ghost file the open fails, the stream tests false, and the verdict
  // carries an empty ghost.
  std::ifstream ghost(ghostFile, std::ios::binary);
  std::ostringstream ghostBytes;
  ghostBytes << ghost.rdbuf();
  // A run the replay bore out counts whether or not it left a ghost to race.
  return {Verdict::Kind::Accepted, {}, result, ghost ? ghostBytes.str() : std::string()};
}

}  // namespace cd::server
