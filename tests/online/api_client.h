#pragma once
// A client of the service's API as the game is one: JSON calls over a kept-alive connection,
// signed with a session's token where it has one.

#include <httplib.h>
#include <signal.h>

#include <nlohmann/json.hpp>
#include <string>

namespace cd::server::test {

struct ApiReply {
  int status = 0;       ///< 0: no answer at all
  nlohmann::json body;  ///< parsed, when the answer was JSON
  std::string bytes;    ///< as it came
};

struct Session {
  std::string player;
  std::string token;
};

class ApiClient {
 public:
  explicit ApiClient(int port) : http_("127.0.0.1", port) {
    // A front that closes a connection (a refused body, a killed front) is an answer, not a reason to die.
    signal(SIGPIPE, SIG_IGN);
    http_.set_tcp_nodelay(true);
    http_.set_keep_alive(true);
    http_.set_read_timeout(std::chrono::seconds(20));
  }

  ApiReply get(const std::string& path, const std::string& token = {}) {
    return reply(http_.Get(path.c_str(), headers(token)));
  }
  ApiReply post(const std::string& path, const nlohmann::json& body, const std::string& token = {}) {
    return reply(http_.Post(path.c_str(), headers(token), body.dump(), "application/json"));
  }
  ApiReply put(const std::string& path, const nlohmann::json& body, const std::string& token = {}) {
    return putText(path, body.dump(), token);
  }
  ApiReply putText(const std::string& path, const std::string& body, const std::string& token = {}) {
    return reply(http_.Put(path.c_str(), headers(token), body, "application/json"));
  }

  /// A new player's session; empty when the service refused it.
  Session newSession() {
    const ApiReply r = post("/v1/sessions", nlohmann::json::object());
    if (r.status != 201) return {};
    return {r.body.value("player", ""), r.body.value("token", "")};
  }

 private:
  static httplib::Headers headers(const std::string& token) {
    if (token.empty()) return {};
    return {{"Authorization", "Bearer " + token}};
  }
  static ApiReply reply(const httplib::Result& result) {
    ApiReply r;
    if (!result) return r;
    r.status = result->status;
    r.bytes = result->body;
    if (result->get_header_value("Content-Type") == "application/json") {
      r.body = nlohmann::json::parse(r.bytes, nullptr, false);
    }
    return r;
  }

  httplib::Client http_;
};

}  // namespace cd::server::test
