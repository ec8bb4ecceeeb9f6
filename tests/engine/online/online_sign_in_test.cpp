/*
 * Drives sign-in from the first registration to a session kept in a file, and checks what happens
 * when the service, its answers or that file are bad. Calling start() again on the same folder
 * stands for a later launch: it drops the old client and builds a new one that finds the file left
 * behind. The number of POST /v1/sessions requests tells a new registration from a kept session.
 * The last tests cover the player's name and an answer that comes too late.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "engine/core/clock.h"
#include "engine/online/session_file.h"
#include "online_fixture.h"
#include "platform/game_services.h"

namespace cd::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// Keeps the nine read, write and execute bits, so the result compares with a plain set of
// permissions. status() follows a link to its target.
fs::perms modeOf(const fs::path& file) { return fs::status(file).permissions() & fs::perms::all; }

/// A listener that takes each connection and closes it at once, before any answer.
class Dropper {
 public:
  // Port 0 lets the system pick a free port, which getsockname() then reports. The thread starts
  // last, when the socket is listening and port_ is set.
  Dropper() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(socket_, 8);
    socklen_t size = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      for (;;) {
        const int client = ::accept(socket_, nullptr, nullptr);
        if (client < 0 || stopping_) {
          if (client >= 0) ::close(client);
          return;
        }
        ::close(client);
      }
    });
  }
  ~Dropper() {
    // The flag is set before shutdown(), which wakes a waiting accept() on Linux, so the woken
    // thread sees it and returns. The join must follow, as destroying a joinable std::thread ends
    // the program.
    stopping_ = true;
    ::shutdown(socket_, SHUT_RDWR);
    ::close(socket_);
    thread_.join();
  }
  std::string url() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int socket_ = -1;
  int port_ = 0;
  // Atomic because the destructor writes it while the accept thread reads it.
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

TEST_F(OnlineTest, TheFirstSignInRegistersTheDeviceAndKeepsItsSessionPrivate) {
  start();
  EXPECT_FALSE(GameServices::isLocalPlayerAuthenticated());
  ASSERT_EQ(signIn(), std::optional<bool>(true));
  EXPECT_TRUE(GameServices::isLocalPlayerAuthenticated());
  const fs::path file = folder / engine::sessionFileName;
  EXPECT_EQ(modeOf(file), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_THAT(readBytes(file), HasSubstr(hexId(1, 'a')));
  EXPECT_FALSE(fs::exists(file.string() + ".part"));

  // A later launch signs in on the kept session, without registering again.
  start();
  ASSERT_EQ(signIn(), std::optional<bool>(true));
  EXPECT_EQ(fake->count("POST /v1/sessions"), 1);
  const std::string token = fake->locked([](FakeServiceState& s) { return s.tokenOwner.begin()->first; });
  EXPECT_THAT(everythingShown(), Not(HasSubstr(token)));
  EXPECT_EQ(warnings(), 0);
}

TEST_F(OnlineTest, SignInWithoutTheServiceFailsWithOneWarningAndPlayGoesOn) {
  struct Case {
    const char* what;
    std::function<std::string()> address;
  };
  Dropper dropper;
  // The addresses are functions, so each is made when its case runs; deadAddress() starts a fake
  // and lets it go.
  const Case cases[] = {
      {"nothing listens", [] { return deadAddress(); }},
      {"the connection is dropped", [&dropper] { return dropper.url(); }},
  };
  for (const Case& c : cases) {
    logs.clear();
    start(c.address());
    EXPECT_EQ(signIn(), std::optional<bool>(false)) << c.what;
    EXPECT_EQ(warnings(), 1) << c.what;
    EXPECT_FALSE(services->isLocalPlayerAuthenticated());
    EXPECT_FALSE(fs::exists(folder / engine::sessionFileName)) << c.what;
    frames(30);
    EXPECT_EQ(services->startRace(), std::nullopt);
  }
}

TEST_F(OnlineTest, ABadRegistrationAnswerIsNoSession) {
  struct Case {
    const char* what;
    int status;
    std::string body;
  };
  const std::string token(64, 'f');
  const std::string player(32, 'a');
  // The z token has 64 characters like the good one, but they are no hex digits. The last body is
  // 100 * 1024 spaces and two braces, 102402 bytes.
  const Case cases[] = {
      {"not JSON", 201, "{\"player\": "},
      {"an array", 201, "[1, 2]"},
      {"no token", 201, R"({"player": ")" + player + R"("})"},
      {"a short token", 201, R"({"player": ")" + player + R"(", "token": "abc"})"},
      {"a token of other digits", 201, R"({"player": ")" + player + R"(", "token": ")" + std::string(64, 'z') + "\"}"},
      {"a player that is no id", 201, R"({"player": "../../etc", "token": ")" + token + "\"}"},
      {"a number for the token", 201, R"({"player": ")" + player + R"(", "token": 5})"},
      {"a server error", 500, R"({"error": "down"})"},
      {"a refusal", 429, R"({"error": "slow down"})"},
      {"an answer past the limit", 201, std::string(100 * 1024, ' ') + "{}"},
  };
  for (const Case& c : cases) {
    // c is captured by value because the fake belongs to the fixture and outlives the cases.
    fake->answer([c](const httplib::Request&, httplib::Response& res) {
      res.status = c.status;
      res.set_content(c.body, "application/json");
      return true;
    });
    logs.clear();
    start();
    EXPECT_EQ(signIn(), std::optional<bool>(false)) << c.what;
    EXPECT_EQ(warnings(), 1) << c.what;
    EXPECT_FALSE(fs::exists(folder / engine::sessionFileName)) << c.what;
  }
}

TEST_F(OnlineTest, AKeptSessionThatIsNoSessionIsMovedAsideAndTheDeviceRegistersAgain) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"garbage", [](const fs::path& f) { writeBytes(f, "\x01\x02not json"); }},
      {"an empty file", [](const fs::path& f) { writeBytes(f, ""); }},
      {"a token cut short",
       [](const fs::path& f) { writeBytes(f, R"({"player":")" + hexId(1) + R"(","token":"ab"})"); }},
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
      {"a link", [](const fs::path& f) { fs::create_symlink("/etc/hostname", f); }},
      {"too large", [](const fs::path& f) { writeBytes(f, std::string(8192, '{')); }},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so that the files moved aside by the case before are not
    // counted.
    fs::remove_all(folder);
    fs::create_directories(folder);
    c.make(folder / engine::sessionFileName);
    logs.clear();
    start();
    // The bad file is noticed at start, before any sign-in. ASSERT stops the test here, since
    // logs.back() needs a line to read.
    ASSERT_EQ(warnings(), 1) << c.what << ": " << ::testing::PrintToString(logs);
    EXPECT_THAT(logs.back(), HasSubstr("moved it to")) << c.what;
    ASSERT_EQ(signIn(), std::optional<bool>(true)) << c.what;
    EXPECT_EQ(modeOf(folder / engine::sessionFileName), fs::perms::owner_read | fs::perms::owner_write);
    int aside = 0;
    for (const auto& item : fs::directory_iterator(folder)) {
      aside += item.path().filename().string().starts_with(std::string(engine::sessionFileName) + ".damaged-");
    }
    EXPECT_EQ(aside, 1) << c.what;
  }
  // One fake serves the six cases and each must register once, so the count is 6.
  EXPECT_EQ(fake->count("POST /v1/sessions"), static_cast<int>(std::size(cases)));
}

TEST_F(OnlineTest, AKeptSessionOthersCouldReadIsMadePrivate) {
  start();
  ASSERT_EQ(signIn(), std::optional<bool>(true));
  const fs::path file = folder / engine::sessionFileName;
  // Gives the file mode 0604; the next start must bring it back to 0600 and still use the session.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  logs.clear();
  start();
  EXPECT_EQ(warnings(), 1);
  EXPECT_EQ(modeOf(file), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(signIn(), std::optional<bool>(true));
  EXPECT_EQ(fake->count("POST /v1/sessions"), 1);
}

TEST_F(OnlineTest, ASessionTheServiceNoLongerKnowsIsPutAsideAndSignsOut) {
  start();
  ASSERT_EQ(signIn(), std::optional<bool>(true));
  ASSERT_TRUE(until([this] { return services->ticketInHand(); }));
  fake->locked([](FakeServiceState& s) { s.tokenOwner.clear(); });
  // Taking the ticket in hand makes the client ask the service again, and the answer to that tells
  // it the token is unknown.
  services->startRace();
  ASSERT_TRUE(until([this] { return !services->isLocalPlayerAuthenticated(); }));
  EXPECT_FALSE(fs::exists(folder / engine::sessionFileName));
  EXPECT_EQ(warnings(), 1);
  ASSERT_EQ(signIn(), std::optional<bool>(true));
  EXPECT_EQ(fake->count("POST /v1/sessions"), 2);
}

TEST_F(OnlineTest, WithoutADataFolderTheSessionLastsTheRun) {
  start(fake->url(), false);
  ASSERT_EQ(signIn(), std::optional<bool>(true));
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(OnlineTest, TheChosenNameIsSentAtSignInAndWhenItChanges) {
  start();
  // Set before sign-in, the name is held back and then sent once the player is signed in.
  GameServices::setPlayerName("Ace Drifter");
  settle();
  EXPECT_EQ(fake->count("PUT /v1/me/name"), 0);
  ASSERT_EQ(signIn(), std::optional<bool>(true));
  ASSERT_TRUE(until([this] { return fake->count("PUT /v1/me/name") == 1; }));
  settle();
  EXPECT_EQ(fake->locked([](FakeServiceState& s) { return s.names[hexId(1, 'a')]; }), "Ace Drifter");

  // None of these may be sent or replace the kept name; the fourth has 17 characters. Had one
  // replaced it, setting Ace Drifter again would be a change and raise the count to 2.
  for (const char* bad : {"", " lead", "trail ", "seventeen letters", "tab\there"}) GameServices::setPlayerName(bad);
  GameServices::setPlayerName("Ace Drifter");
  settle();
  EXPECT_EQ(fake->count("PUT /v1/me/name"), 1);
  GameServices::setPlayerName("Zed");
  ASSERT_TRUE(until([this] { return fake->count("PUT /v1/me/name") == 2; }));
  settle();
  EXPECT_EQ(fake->locked([](FakeServiceState& s) { return s.names[hexId(1, 'a')]; }), "Zed");
}

TEST_F(OnlineTest, AnAnswerTooSlowToWaitForIsOneWarningAndTheFramesGoOn) {
  // The stall of 5 s is far past the 0.5 s timeouts of configFor(), and it holds up the ticket
  // request alone, so sign-in still works.
  fake->answer([this](const httplib::Request& req, httplib::Response&) {
    if (req.path == "/v1/tickets") fake->stall(5.0);
    return false;
  });
  start();
  ASSERT_EQ(signIn(), std::optional<bool>(true));
  const std::int64_t before = runtime.clock().frame();
  ASSERT_TRUE(until([this] { return warnings() == 1; }));
  // until() sleeps 2 ms between frames, so a wait of 0.5 s leaves room for up to 250 frames. A
  // client that blocked the frame would barely move the count.
  EXPECT_GT(runtime.clock().frame(), before + 10);
  EXPECT_THAT(logs.back(), HasSubstr("run ticket"));
  EXPECT_FALSE(services->ticketInHand());
}

}  // namespace
}  // namespace cd::test
