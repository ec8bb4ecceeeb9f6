#pragma once
// Opens an address with the desktop's handler.

#include <string>

namespace cd::engine {

/// Starts `xdg-open ADDRESS` from an argument vector (no shell sees the address) and
/// returns at once; earlier handlers that have ended are reaped. False when it could not start.
bool openWithSystemHandler(const std::string& address);

}  // namespace cd::engine
