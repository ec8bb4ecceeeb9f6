#pragma once
// The service's HTTP/JSON front, API version 1 (README "The online service"). It keeps no
// state of its own: whatever it knows comes from PostgreSQL (RunStore) and Redis (BoardIndex),
// so that several fronts serve one service. Each request borrows a connection to each from a
// pool (one a worker thread at most), made when first needed and dropped when it breaks, so
// that a database that went away answers 503 while it is gone and is used again once it is
// back. Every request is logged as one line on standard error: method, route and status,
// never a header, a token or a recording.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace cd::server {

struct FrontConfig {
  std::string database;                ///< libpq connection string
  std::string redis;                   ///< Redis's unix socket
  std::int64_t ticketSeconds = 86400;  ///< how long a run ticket lasts
  int uploadsPerMinute = 10;           ///< by one player
  int threads = 8;                     ///< requests served at once
};

class HttpFront {
 public:
  explicit HttpFront(FrontConfig config);
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  /// Binds `host`:`port` (0: a free port); the port bound, or nothing with a one-line error.
  std::optional<int> bind(const std::string& host, int port, std::string& error);
  /// Serves on the bound socket until stop(); false when it could not serve at all.
  bool serve();
  /// Ends serve() from any thread; requests under way are answered first.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace cd::server
