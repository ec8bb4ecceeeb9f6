/*
 * Splits a service address into scheme, host and port, or refuses it with a reason.
 * parseServiceUrl takes the scheme off the front and one slash off the end, then cuts what remains
 * at the port's colon and checks both halves. A port that is not given becomes the scheme's
 * default, so text() can write one out for any parsed address.
 */
#include "engine/online/service_url.h"

#include <cctype>
#include <charconv>

namespace cd::engine {

namespace {

// 253 is the longest a DNS name can be in text. IPv4 addresses pass here too, as digits and dots.
bool isHostName(std::string_view host) {
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-' || host.back() == '.') {
    return false;
  }
  for (const char c : host) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
  }
  return true;
}

// The shortest form is [::], hence four characters. The brackets stay in the host, which text()
// needs before it appends the port.
bool isBracketedIpv6(std::string_view host) {
  if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
  for (const char c : host.substr(1, host.size() - 2)) {
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
  }
  return true;
}

}  // namespace

std::string ServiceUrl::text() const { return scheme + "://" + host + ":" + std::to_string(port); }

bool httpsSupported() {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  return true;
#else
  return false;
#endif
}

std::optional<ServiceUrl> parseServiceUrl(std::string_view text, std::string& error) {
  const auto refuse = [&error](const char* why) {
    error = why;
    return std::nullopt;
  };
  ServiceUrl url;
  if (text.starts_with("http://")) {
    url.scheme = "http";
    url.port = 80;
  } else if (text.starts_with("https://")) {
    if (!httpsSupported()) return refuse("this build speaks http only, not https");
    url.scheme = "https";
    url.port = 443;
  } else {
    return refuse("the address must start with http:// or https://");
  }
  std::string_view rest = text.substr(url.scheme.size() + 3);
  if (rest.ends_with('/')) rest.remove_suffix(1);
  if (rest.find_first_of("/?#@") != std::string_view::npos) {
    return refuse("the address must be http://HOST:PORT, with no user, path, query or fragment");
  }
  // The host ends at the port's colon, which for IPv6 comes after the bracket.
  const std::size_t close = rest.starts_with('[') ? rest.find(']') : 0;
  if (close == std::string_view::npos) return refuse("the address's IPv6 host has no closing ]");
  // For [::1]:8080 the bracket closes at 4 and the colon is found at 5, past those inside the
  // address. With no colon, substr takes everything.
  const std::size_t colon = rest.find(':', close);
  const std::string_view host = rest.substr(0, colon);
  if (!isHostName(host) && !isBracketedIpv6(host)) {
    return refuse("the address must be http://HOST:PORT, with no user, path, query or fragment");
  }
  if (colon != std::string_view::npos) {
    const std::string_view port = rest.substr(colon + 1);
    int value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first character that is no digit, so the end test is what refuses
    // 80x. A colon with nothing after it is refused too, not given the default.
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535) {
      return refuse("the address's port must be a number from 1 to 65535");
    }
    url.port = value;
  }
  url.host = std::string(host);
  return url;
}

}  // namespace cd::engine
