#pragma once
// The service as a player meets it: citydrift-server and citydrift-verifier run as programs on
// a database of the test's own and the fixture's Redis (flushed), with a builds folder that
// holds this build's citydrift; and the race the game recorded (tests/data/race.rec), played
// on seed 11, with its verified result as the claim.

#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "online/api_client.h"
#include "online/online_database.h"
#include "online/online_servers.h"
#include "online/service_process.h"
#include "server/base64.h"
#include "server/recording_upload.h"
#include "server/upload_verifier.h"
#include "support/data_files.h"
#include "support/deflated.h"
#include "support/sanitized_build.h"

namespace cd::server::test {

using cd::test::readBytes;

class ServiceTest : public testing::Test {
 protected:
  static constexpr std::uint64_t raceSeed = 11;  // the recorded race's
  const std::string build = "citydrift " CITYDRIFT_TEST_VERSION;

  void SetUp() override {
    std::string error;
    database_ = std::make_unique<OnlineDatabase>(error);
    ASSERT_FALSE(database_->conninfo().empty()) << error;
    const auto servers = onlineServers(error);
    ASSERT_TRUE(servers) << error;
    redis_ = servers->redis;
    flushRedis();
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::path(CITYDRIFT_TEST_TMP) /
              ("online-" + std::string(test->name()) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    builds_ = folder_ / "builds";
    std::filesystem::create_directories(builds_ / buildFolderName(build));
    std::filesystem::create_symlink(std::filesystem::absolute(CITYDRIFT_BINARY),
                                    builds_ / buildFolderName(build) / "citydrift");
    recording_ = readBytes(std::filesystem::path(CITYDRIFT_TEST_DATA) / "race.rec");
    claim_ = nlohmann::json::parse(readBytes(std::filesystem::path(CITYDRIFT_TEST_DATA) / "race.result"));
  }

  void TearDown() override {
    const bool failed = HasFailure();
    for (auto& p : processes_) {
      p->kill();
      if (failed) std::cout << "--- " << p->log().filename() << ":\n" << readBytes(p->log()).substr(0, 8000);
    }
    processes_.clear();
    std::filesystem::remove_all(folder_);
  }

  void flushRedis() {
    redisContext* c = redisConnectUnix(redis_.c_str());
    ASSERT_TRUE(c != nullptr && c->err == 0);
    freeReplyObject(redisCommand(c, "FLUSHALL"));
    redisFree(c);
  }

  /// A front on a free loopback port, with `extra` flags; its port (0 when it did not start).
  int startFront(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"--database", database_->conninfo(), "--redis", redis_};
    args.insert(args.end(), extra.begin(), extra.end());
    auto& front = start(CITYDRIFT_SERVER_BINARY, args, "front");
    const std::string line = front.firstLine();
    const std::string says = "citydrift-server: listening on http://127.0.0.1:";
    EXPECT_EQ(line.rfind(says, 0), 0u) << line;
    return line.rfind(says, 0) == 0 ? std::stoi(line.substr(says.size())) : 0;
  }

  /// A verifier replaying with the programs of `builds` (this build's when empty), with `extra` flags.
  ServiceProcess& startVerifier(const std::vector<std::string>& extra = {}, const std::filesystem::path& builds = {},
                                const std::string& name = "verifier") {
    std::vector<std::string> args{
        "--database", database_->conninfo(), "--redis", redis_, "--builds", builds.empty() ? builds_ : builds};
    if (cd::test::sanitizedBuild) args.insert(args.end(), {"--memory-mib", "0"});
    args.insert(args.end(), extra.begin(), extra.end());
    return start(CITYDRIFT_VERIFIER_BINARY, args, name);
  }

  ServiceProcess& start(const std::string& program, const std::vector<std::string>& args, const std::string& name) {
    const auto log = folder_ / (name + std::to_string(processes_.size()) + ".log");
    processes_.push_back(std::make_unique<ServiceProcess>(program, args, log));
    return *processes_.back();
  }

  /// The upload of a recording (deflated, in base64) with its claim.
  nlohmann::json uploadOf(const std::string& recording, const nlohmann::json& claim) const {
    return {{"build", build},
            {"claim", claim},
            {"recording", encodeBase64(cd::test::deflated(recording))},
            {"sha256", sha256Hex(recording)}};
  }
  nlohmann::json raceUpload() const { return uploadOf(recording_, claim_); }

  /// A ticket for the session, on the recorded race's seed; its run id.
  std::string raceTicket(ApiClient& api, const Session& session) {
    const ApiReply r = api.post("/v1/tickets", nlohmann::json::object(), session.token);
    EXPECT_EQ(r.status, 201) << r.bytes;
    const std::string run = r.body.value("run", "");
    sql("UPDATE tickets SET seed = $1 WHERE run = $2", static_cast<std::int64_t>(raceSeed), run);
    return run;
  }

  /// The run's state once a verifier has judged it; an empty object, and a failure, when none has in time.
  nlohmann::json verdictOf(ApiClient& api, const std::string& run) {
    // Runs queued behind it are judged one replay after another, and a sanitizer's replay is some twenty times slower.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(cd::test::sanitizedBuild ? 600 : 60);
    ApiReply r;
    while (std::chrono::steady_clock::now() < until) {
      r = api.get("/v1/runs/" + run);
      if (r.status == 200 && r.body.value("status", "") != "pending") return r.body;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "run " << run << " was not judged: " << r.status << " " << r.bytes;
    return nlohmann::json::object();
  }

  /// A statement on the test's database, its values bound. Each on a connection of its own,
  /// so that one the test took the database from is no matter.
  template <typename... Values>
  void sql(const std::string& statement, const Values&... values) {
    pqxx::connection c(database_->conninfo());
    pqxx::work w(c);
    w.exec_params(statement, values...);
    w.commit();
  }
  /// The first column of the first row of a query, as text.
  std::string value(const std::string& query) {
    pqxx::connection c(database_->conninfo());
    pqxx::nontransaction n(c);
    const pqxx::result r = n.exec(query);
    return r.empty() || r[0][0].is_null() ? std::string() : r[0][0].as<std::string>();
  }
  int count(const std::string& table) { return std::stoi(value("SELECT count(*) FROM " + table)); }

  std::unique_ptr<OnlineDatabase> database_;
  std::string redis_;
  std::filesystem::path folder_;
  std::filesystem::path builds_;
  std::string recording_;
  nlohmann::json claim_;
  std::vector<std::unique_ptr<ServiceProcess>> processes_;
};

}  // namespace cd::server::test
