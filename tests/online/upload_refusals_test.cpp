/*
 * Sends a running front requests it must refuse, and checks the status, the JSON error and that
 * the database gained nothing. The fixture starts the front with a low upload limit and no
 * verifier, so an accepted upload stays pending, which the test of the other calls relies on. The
 * upload cases each begin with a valid request for a new player and spoil it before it is sent.
 * The oversized body goes through a bare socket, because its declared length and the bytes sent
 * must differ.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>

#include "online/service_fixture.h"
#include "server/session_token.h"

namespace cd::server::test {
namespace {

/// A front that lets a player send three uploads a minute, and no verifier: what is stored stays.
class UploadRefusals : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it is checked here
    // before a front is started.
    if (HasFatalFailure()) return;
    port_ = startFront({"--uploads-per-minute", "3"});
    ASSERT_NE(port_, 0);
    api_ = std::make_unique<ApiClient>(port_);
  }

  static std::string randomBytes(std::size_t n) {
    // The fixed seed gives the same bytes on every run, so the compressed size does not vary
    // between runs.
    std::mt19937 random(7);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
  }

  int port_ = 0;
  std::unique_ptr<ApiClient> api_;
};

/// One upload as sent: its path, body and token, each changeable by a case.
struct Sent {
  // Starts with "/v1/runs/", nine characters; the expired ticket case cuts these off to get the
  // run id.
  std::string path;
  std::string body;
  std::string token;
};

TEST_F(UploadRefusals, ARefusedUploadStoresNothing) {
  struct Case {
    const char* what;
    // Runs once the valid request is complete, and may also change the database or send uploads of
    // its own.
    std::function<void(Sent&)> change;
    int status;
  };
  // Turns an edit of the upload's JSON into a change of the whole request: parse the body, edit
  // it, write it back. The edit is captured by copy because the returned lambda outlives this
  // call.
  const auto withUpload = [](std::function<void(nlohmann::json&)> edit) {
    return [edit](Sent& s) {
      nlohmann::json u = nlohmann::json::parse(s.body);
      edit(u);
      s.body = u.dump();
    };
  };
  // Each row departs from a valid request so that the named reason decides the status. For
  // example, 5 MiB of newlines deflate to a few KiB, which passes the compressed limit and leaves
  // only the inflated one to refuse it.
  const Case cases[] = {
      {"no token", [](Sent& s) { s.token.clear(); }, 401},
      {"an unknown token", [](Sent& s) { s.token = *newToken(); }, 401},
      {"over 1 MiB compressed",
       [this](Sent& s) {
         const std::string noise = randomBytes((1u << 20) + 64);  // deflates to a little more than itself
         s.body = uploadOf(noise, claim_).dump();
       },
       413},
      {"over 4 MiB inflated", [this](Sent& s) { s.body = uploadOf(std::string(5u << 20, '\n'), claim_).dump(); }, 413},
      {"not JSON", [](Sent& s) { s.body = "recording=abc"; }, 400},
      {"no claim", withUpload([](nlohmann::json& u) { u.erase("claim"); }), 400},
      {"a claim without its hash", withUpload([](nlohmann::json& u) { u["claim"].erase("hash"); }), 400},
      {"a build that is no string", withUpload([](nlohmann::json& u) { u["build"] = 1; }), 400},
      {"a recording not in base64", withUpload([](nlohmann::json& u) { u["recording"] = "e*"; }), 400},
      {"a recording not deflated",
       withUpload([](nlohmann::json& u) { u["recording"] = encodeBase64("# citydrift race recording\n"); }), 400},
      {"another recording's SHA-256", withUpload([](nlohmann::json& u) { u["sha256"] = sha256Hex("x"); }), 400},
      {"no such ticket", [](Sent& s) { s.path = "/v1/runs/" + std::string(32, 'a'); }, 400},
      {"a run id that is none", [](Sent& s) { s.path = "/v1/runs/not-a-run-id"; }, 400},
      {"another player's ticket", [this](Sent& s) { s.token = api_->newSession().token; }, 403},
      {"an expired ticket",
       [this](Sent& s) {
         // Moves the expiry into the past instead of waiting for the ticket to run out.
         sql("UPDATE tickets SET expires = now() - interval '1 second' WHERE run = $1", s.path.substr(9));
       },
       410},
      {"a fourth upload in a minute",
       [this](Sent& s) {
         const Session sender = api_->newSession();
         for (int i = 0; i < 3; ++i) {
           const std::string run = raceTicket(*api_, sender);
           // A failed ASSERT leaves only this lambda; the loop below looks for it before going on.
           ASSERT_EQ(api_->put("/v1/runs/" + run, raceUpload(), sender.token).status, 202);
         }
         // The fourth ticket is valid and goes with its owner's token, so neither 400 nor 403 can
         // come in place of 429.
         s.path = "/v1/runs/" + raceTicket(*api_, sender);
         s.token = sender.token;
       },
       429},
  };
  for (const Case& c : cases) {
    // A new player for each case keeps earlier uploads from using up this one's three a minute.
    const Session player = api_->newSession();
    Sent sent{"/v1/runs/" + raceTicket(*api_, player), raceUpload().dump(), player.token};
    c.change(sent);
    if (HasFatalFailure()) return;
    // Counted after the change, since the rate case stores three runs of its own before the
    // refused one.
    const int stored = count("runs");
    // Sent as raw text, because one of the bodies is not JSON at all.
    const ApiReply r = api_->putText(sent.path, sent.body, sent.token);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.bytes;
    EXPECT_TRUE(r.body.is_object() && r.body["error"].is_string()) << c.what << ": " << r.bytes;
    EXPECT_EQ(count("runs"), stored) << c.what;
  }
}

TEST_F(UploadRefusals, ABodyPastTheLimitIsRefusedOnItsLengthUnread) {
  // It says 64 MiB and sends a little: an answer comes before the rest would have.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_in front{};
  front.sin_family = AF_INET;
  front.sin_port = htons(static_cast<std::uint16_t>(port_));
  front.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(s, reinterpret_cast<const sockaddr*>(&front), sizeof front), 0);
  const timeval wait{20, 0};
  // If the front waited for the rest of the body, recv would give up after 20 seconds and the test
  // would fail instead of hanging.
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  // 67108864 is 64 times 1024 times 1024, while only 1024 spaces follow the headers.
  const std::string request = "PUT /v1/runs/" + std::string(32, 'a') +
                              " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                              "Content-Length: 67108864\r\n\r\n" +
                              std::string(1024, ' ');
  // MSG_NOSIGNAL makes a connection the front already closed an error here, not a SIGPIPE that
  // ends the test program.
  ASSERT_EQ(send(s, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
  char answer[512] = {};
  // One byte less than the zeroed buffer, so the answer stays terminated when it is read as a
  // string.
  const ssize_t n = recv(s, answer, sizeof answer - 1, 0);
  close(s);
  ASSERT_GT(n, 0) << "no answer before the body";
  EXPECT_EQ(std::string(answer).rfind("HTTP/1.1 413 ", 0), 0u) << answer;
}

TEST_F(UploadRefusals, OtherCallsRefuseWhatIsNotTheirs) {
  ApiClient& api = *api_;
  const Session player = api.newSession();
  const std::string pending = raceTicket(api, player);
  ASSERT_EQ(api.put("/v1/runs/" + pending, raceUpload(), player.token).status, 202);
  // A ticket without an upload: asking for its run gives 404, while the pending run above gives
  // 200.
  const std::string unused = raceTicket(api, player);
  struct Case {
    std::string path;
    std::string token;
    int status;
  };
  // The rows with n sit at the edges: top takes 100 but not 0 or 101, and around-me takes 0 but
  // not 51. A pending run can be read, but has no recording or ghost yet.
  const Case gets[] = {
      {"/v1/boards/car6/top", "", 404},
      {"/v1/boards/ALL/top", "", 404},
      {"/v1/boards/all/top?n=0", "", 400},
      {"/v1/boards/all/top?n=101", "", 400},
      {"/v1/boards/all/top?n=ten", "", 400},
      {"/v1/boards/all/top?n=100", "", 200},
      {"/v1/boards/all/around-me", "", 401},
      {"/v1/boards/all/around-me?n=51", player.token, 400},
      {"/v1/boards/all/around-me?n=0", player.token, 200},
      {"/v1/runs/" + unused, "", 404},
      {"/v1/runs/" + std::string(32, 'z'), "", 404},
      {"/v1/runs/" + pending, "", 200},
      {"/v1/runs/" + pending + "/recording", "", 404},
      {"/v1/runs/" + pending + "/ghost", "", 404},
      {"/v1/nothing", "", 404},
      {"/v1/health", "", 200},
  };
  for (const Case& c : gets) {
    const ApiReply r = api.get(c.path, c.token);
    EXPECT_EQ(r.status, c.status) << c.path << ": " << r.bytes;
    if (c.status != 200) {
      EXPECT_TRUE(r.body.is_object() && r.body["error"].is_string()) << c.path;
    }
  }
  // Empty, 17 characters long, a space at either end, a letter outside ASCII, a tab, and two
  // values that are no strings.
  for (const nlohmann::json& name :
       {nlohmann::json(""), nlohmann::json(std::string(17, 'x')), nlohmann::json(" Ace"), nlohmann::json("Ace "),
        nlohmann::json("caf\xc3\xa9"), nlohmann::json("a\tb"), nlohmann::json(7), nlohmann::json(nullptr)}) {
    EXPECT_EQ(api.put("/v1/me/name", {{"name", name}}, player.token).status, 400) << name;
  }
  EXPECT_EQ(api.put("/v1/me/name", {{"name", "Ace"}}).status, 401);
  // Covers the refused names and the call without a token together: none of them reached the
  // table.
  EXPECT_EQ(value("SELECT count(*) FROM players WHERE name IS NOT NULL"), "0");
  EXPECT_EQ(api.post("/v1/tickets", nlohmann::json::object()).status, 401);
  EXPECT_EQ(api.post("/v1/sessions", nlohmann::json::array()).status, 400);
}

}  // namespace
}  // namespace cd::server::test
