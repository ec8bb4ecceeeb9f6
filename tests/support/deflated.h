#pragma once
// A text deflated the way a client sends a race recording (zlib stream, best compression).

#include <zlib.h>

#include <string>

namespace cd::test {

inline std::string deflated(const std::string& text) {
  uLongf size = compressBound(text.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size(), 9);
  out.resize(size);
  return out;
}

}  // namespace cd::test
