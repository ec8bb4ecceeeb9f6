// The game itself against the real service: a race played from the menu on autopilot, signed
// in, uploaded, replayed by a verifier and ranked; and a race whose upload found the service
// gone, queued on the device and sent by the next launch.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "online/service_fixture.h"

namespace cd::server::test {
namespace {

namespace fs = std::filesystem;

/// The game as a child process, its output in files of the folder; killed when let go of.
class GameRun {
 public:
  GameRun(const fs::path& folder, const std::string& name, const std::string& script, int port)
      : out_(folder / (name + ".out")), err_(folder / (name + ".err")), events_(folder / (name + ".events")) {
    const fs::path scriptFile = folder / (name + ".txt");
    cd::test::writeBytes(scriptFile, script);
    std::vector<std::string> words{CITYDRIFT_BINARY,
                                   "--headless",
                                   "--ads",
                                   "nofill",
                                   "--autopilot",
                                   "--seed",
                                   "5",
                                   "--services",
                                   "online",
                                   "--services-url",
                                   "http://127.0.0.1:" + std::to_string(port),
                                   "--data-dir",
                                   (folder / "data").string(),
                                   "--script",
                                   scriptFile.string(),
                                   "--events",
                                   events_.string()};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      if (!freopen(out_.c_str(), "w", stdout) || !freopen(err_.c_str(), "w", stderr)) _exit(126);
      closefrom(3);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~GameRun() {
    if (pid_ > 0) {
      killpg(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  /// Its exit code once it ends by itself (-1: killed after two minutes, or by a signal).
  int wait() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        killpg(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string err() const { return readBytes(err_); }
  std::string everything() const { return readBytes(out_) + readBytes(err_) + readBytes(events_); }
  /// The stream's "race" event.
  nlohmann::json race() const {
    std::istringstream events(readBytes(events_));
    nlohmann::json race;
    for (std::string line; std::getline(events, line);) {
      auto e = nlohmann::json::parse(line, nullptr, false);
      if (e.is_object() && e.value("event", "") == "race") race = e;
    }
    return race;
  }

 private:
  fs::path out_;
  fs::path err_;
  fs::path events_;
  pid_t pid_ = -1;
};

// A bound on each wait in game seconds, not a measurement: a headless menu runs thousands of
// frames a second, so an answer from the service takes many game seconds to come.
const std::string signInAndRace =
    "until-scene menu 10\n"
    "click Button_GoogleSignIn\n"
    "until-log \"run ticket is in hand\" 86400\n"
    "click Button_Play\n"
    "until-scene garage 10\n"
    "click Button_Play\n"
    "until-scene city 10\n"
    "until-active GameOverMenu true 200\n";

class GameAgainstService : public ServiceTest {
 protected:
  /// The device's session as the game keeps it.
  Session deviceSession() const {
    const auto file = nlohmann::json::parse(readBytes(folder_ / "data" / "online-session.json"), nullptr, false);
    if (!file.is_object()) return {};
    return {file.value("player", ""), file.value("token", "")};
  }
  /// Whether a ticket is in the database (whose schema the front makes when it first connects).
  bool ticketTaken() {
    try {
      return count("tickets") > 0;
    } catch (const std::exception&) {
      return false;
    }
  }
  /// The one run the database holds, when it is the player's.
  std::string theRunOf(const std::string& player) {
    if (count("runs") != 1 || value("SELECT player FROM runs") != player) return {};
    return value("SELECT run FROM runs");
  }
};

TEST_F(GameAgainstService, ARacePlayedIsUploadedVerifiedAndRanked) {
  const int port = startFront();
  ASSERT_NE(port, 0);
  startVerifier();
  GameRun game(folder_, "race", signInAndRace + "until-log \"is uploaded\" 86400\n", port);
  ASSERT_EQ(game.wait(), 0) << game.err();
  EXPECT_EQ(game.err().find("warning"), std::string::npos) << game.err();
  const nlohmann::json race = game.race();
  ASSERT_TRUE(race.is_object());

  const Session device = deviceSession();
  ASSERT_EQ(device.player.size(), 32u);
  const std::string run = theRunOf(device.player);
  ASSERT_EQ(run.size(), 32u);
  ApiClient api(port);
  const nlohmann::json verdict = verdictOf(api, run);
  ASSERT_EQ(verdict.value("status", ""), "accepted") << verdict.dump();
  for (const char* field : {"score", "coins", "frames", "seed", "car", "hash"}) {
    EXPECT_EQ(verdict["result"][field], race[field]) << field;
  }

  const ApiReply top = api.get("/v1/boards/all/top?n=10");
  ASSERT_EQ(top.status, 200);
  ASSERT_EQ(top.body["entries"].size(), 1u);
  EXPECT_EQ(top.body["entries"][0]["player"], device.player);
  EXPECT_EQ(top.body["entries"][0]["score"], race["score"]);
  EXPECT_EQ(top.body["entries"][0]["run"], run);
  const ApiReply around = api.get("/v1/boards/car" + std::to_string(race["car"].get<int>()) + "/around-me", device.token);
  ASSERT_EQ(around.status, 200);
  EXPECT_EQ(around.body["rank"], 1);
  EXPECT_EQ(api.get("/v1/runs/" + run + "/recording").status, 200);

  // The device's secret is nowhere but its own file.
  for (const auto& p : processes_) {
    EXPECT_EQ(readBytes(p->log()).find(device.token), std::string::npos) << p->log().filename();
  }
  EXPECT_EQ(game.everything().find(device.token), std::string::npos);
}

TEST_F(GameAgainstService, ARaceQueuedWhileTheServiceIsDownIsSentByTheNextLaunch) {
  const int port = startFront();
  ASSERT_NE(port, 0);
  ServiceProcess& front = *processes_.back();
  startVerifier();
  {
    GameRun game(folder_, "offline", signInAndRace + "frames 60\n", port);
    // The front goes once the game holds its ticket, long before the race's game over.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!ticketTaken() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    front.kill();
    ASSERT_EQ(game.wait(), 0) << game.err();
    EXPECT_NE(game.err().find("warning: online services"), std::string::npos) << game.err();
  }
  EXPECT_EQ(count("runs"), 0);
  const int again = startFront();
  ASSERT_NE(again, 0);
  GameRun next(folder_, "next", "until-scene menu 10\nuntil-log \"is uploaded\" 86400\n", again);
  ASSERT_EQ(next.wait(), 0) << next.err();
  const std::string run = theRunOf(deviceSession().player);
  ASSERT_EQ(run.size(), 32u);
  ApiClient api(again);
  EXPECT_EQ(verdictOf(api, run).value("status", ""), "accepted");
}

}  // namespace
}  // namespace cd::server::test
