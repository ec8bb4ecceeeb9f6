#pragma once
// A database of one test's own on the fixture's PostgreSQL, with the schema, dropped after:
// tests that run at once never see each other's players, runs or queue.

#include <pqxx/pqxx>

#include <memory>
#include <string>

#include "online/online_servers.h"
#include "server/session_token.h"

namespace cd::server::test {

class OnlineDatabase {
 public:
  /// Empty conninfo() when the servers are not there (`error` says why).
  explicit OnlineDatabase(std::string& error) {
    const auto servers = onlineServers(error);
    if (!servers) return;
    admin_ = servers->database;
    name_ = "test_" + newToken().value_or("").substr(0, 16);
    try {
      pqxx::connection c(admin_);
      pqxx::nontransaction n(c);
      n.exec0("CREATE DATABASE " + name_);
    } catch (const std::exception& e) {
      error = e.what();
      return;
    }
    conninfo_ = "host=" + servers->folder + " dbname=" + name_ + " user=postgres";
  }
  ~OnlineDatabase() {
    direct_.reset();
    if (conninfo_.empty()) return;
    try {
      pqxx::connection c(admin_);
      pqxx::nontransaction n(c);
      n.exec0("DROP DATABASE " + name_ + " WITH (FORCE)");
    } catch (const std::exception&) {
      // Left to the fixture's cleanup, which removes the whole server.
    }
  }
  OnlineDatabase(const OnlineDatabase&) = delete;
  OnlineDatabase& operator=(const OnlineDatabase&) = delete;

  const std::string& conninfo() const { return conninfo_; }

  /// A connection of the test's own, to look at the tables as they are.
  pqxx::connection& direct() {
    if (!direct_) direct_ = std::make_unique<pqxx::connection>(conninfo_);
    return *direct_;
  }

  /// The first column of the first row of a query, as text.
  std::string value(const std::string& query) {
    pqxx::nontransaction n(direct());
    const pqxx::result r = n.exec(query);
    return r.empty() || r[0][0].is_null() ? std::string() : r[0][0].as<std::string>();
  }

 private:
  std::string admin_;
  std::string name_;
  std::string conninfo_;
  std::unique_ptr<pqxx::connection> direct_;
};

}  // namespace cd::server::test
