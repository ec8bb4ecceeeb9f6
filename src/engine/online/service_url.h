#pragma once
// Area online/: the game as a client of the online service (README "The online service").
// online_game_services.h is the game-services backend; it talks to the service through one
// thread of its own (http_worker.h), keeps the device's session in the data folder
// (session_file.h) and its finished races in an upload queue (store/upload_queue.h) until
// the service has judged them.
//
// This header: the service's address as the command line gives it.

#include <optional>
#include <string>
#include <string_view>

namespace cd::engine {

struct ServiceUrl {
  std::string scheme;  ///< "http" or "https"
  std::string host;    ///< a name, an IPv4 address or a bracketed IPv6 one
  int port = 0;

  /// scheme://host:port, as the HTTP library takes it.
  std::string text() const;
};

/// Whether this build speaks https to the service.
bool httpsSupported();

/// http://HOST[:PORT] (or https://, where supported), with nothing after the port but an
/// optional "/"; nothing, with a one-line reason, otherwise.
std::optional<ServiceUrl> parseServiceUrl(std::string_view text, std::string& error);

}  // namespace cd::engine
